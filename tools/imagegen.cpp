// imagegen: draws the game's PNG images from the text pixel maps in a folder,
// and writes the drawing code's table of where each sprite lies.
//
//   imagegen <assets folder> <output folder>
//   imagegen --rows <header> <file.txt>...
//
// Every *.txt file of the folder describes one image (format in
// assets/README.md). All files are read and checked before any image is
// written, so a broken edit stops the build without leaving half the images.
// With --rows, the header gets one X-macro a file, FILE_ROWS(ROW), with a
// ROW(name, x, y, w, h, animated) for each sprite of it, so that the
// rectangles the game cuts are the ones the sources draw.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct rgba {
    Uint8 r, g, b, a;
};

struct pixmap {
    std::string name;
    int x = 0, y = 0;
    int line = 0;              // where it starts, for messages
    int cellw = 0, cellh = 0;  // the grid cell it must stay inside, if any
    int split = 0;             // width of the first frame of a map sprite ('|'), else 0
    std::vector<std::string> rows;
};

struct image {
    std::string source;  // file name, for messages
    std::string output;
    int w = 0, h = 0;
    int gridw = 0, gridh = 0, gridcols = 0;
    std::map<char, rgba> palette;
    std::vector<pixmap> maps;
};

std::string error_text;

bool fail(const std::string& where, int line, const std::string& what) {
    std::ostringstream os;
    os << where;
    if (line > 0) os << ":" << line;
    os << ": " << what;
    error_text = os.str();
    return false;
}

bool to_int(const std::string& s, int lo, int hi, int& out) {
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoi(s);
    return out >= lo && out <= hi;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// A pixel map character may be anything visible except the comment mark and
// the frame divider.
bool usable_colour_char(char c) { return c > ' ' && c < 127 && c != ';' && c != '|'; }

bool finish_map(image& img, pixmap& m) {
    if (m.rows.empty()) return fail(img.source, m.line, "pixel map '" + m.name + "' has no rows");
    const size_t width = m.rows[0].size();
    for (size_t i = 0; i < m.rows.size(); i++) {
        if (m.rows[i].size() != width) {
            std::ostringstream os;
            os << "ragged rows in '" << m.name << "': row " << i + 1 << " is " << m.rows[i].size()
               << " wide, row 1 is " << width;
            return fail(img.source, m.line + 1 + static_cast<int>(i), os.str());
        }
    }
    const int w = static_cast<int>(width), h = static_cast<int>(m.rows.size());
    if (m.x + w > img.w || m.y + h > img.h) {
        std::ostringstream os;
        os << "pixel map '" << m.name << "' (" << w << "x" << h << " at " << m.x << "," << m.y
           << ") lies outside the " << img.w << "x" << img.h << " image";
        return fail(img.source, m.line, os.str());
    }
    if (m.cellw > 0 && (w > m.cellw || h > m.cellh)) {
        std::ostringstream os;
        os << "glyph '" << m.name << "' is " << w << "x" << h << ", larger than its " << m.cellw
           << "x" << m.cellh << " cell";
        return fail(img.source, m.line, os.str());
    }
    img.maps.push_back(m);
    return true;
}

// A pixel row of the open map; '|' only separates frames for the eye, and
// stands at the same place in every row.
bool pixel_row(image& img, pixmap& cur, const std::string& line, int lineno) {
    const size_t bar = line.find('|');
    const int split = bar == std::string::npos ? 0 : static_cast<int>(bar);
    if (cur.rows.empty()) cur.split = split;
    if (split != cur.split) return fail(img.source, lineno, "the frames of '" + cur.name + "' split at another column");
    std::string row;
    for (char c : line) {
        if (c == '|') continue;
        if (!img.palette.count(c)) return fail(img.source, lineno, std::string("unknown colour '") + c + "'");
        row += c;
    }
    cur.rows.push_back(row);
    return true;
}

bool image_line(image& img, const std::vector<std::string>& words, int lineno) {
    if (!img.output.empty()) return fail(img.source, lineno, "a second 'image' line");
    if (words.size() != 4 || !to_int(words[2], 1, 4096, img.w) || !to_int(words[3], 1, 4096, img.h))
        return fail(img.source, lineno, "expected: image <file.png> <width> <height>");
    img.output = words[1];
    if (img.output.find('/') != std::string::npos)
        return fail(img.source, lineno, "the image name must be a plain file name");
    return true;
}

bool color_line(image& img, const std::vector<std::string>& words, int lineno) {
    int v[4] = {0, 0, 0, 255};
    bool ok = (words.size() == 5 || words.size() == 6) && words[1].size() == 1;
    for (size_t i = 2; ok && i < words.size(); i++) ok = to_int(words[i], 0, 255, v[i - 2]);
    if (!ok) return fail(img.source, lineno, "expected: color <char> <r> <g> <b> [<a>]");
    const char c = words[1][0];
    if (!usable_colour_char(c)) return fail(img.source, lineno, std::string("'") + c + "' cannot name a colour");
    if (img.palette.count(c)) return fail(img.source, lineno, std::string("colour '") + c + "' defined twice");
    img.palette[c] = {Uint8(v[0]), Uint8(v[1]), Uint8(v[2]), Uint8(v[3])};
    return true;
}

bool grid_line(image& img, const std::vector<std::string>& words, int lineno) {
    if (words.size() != 4 || !to_int(words[1], 1, 256, img.gridw) || !to_int(words[2], 1, 256, img.gridh) ||
        !to_int(words[3], 1, 256, img.gridcols))
        return fail(img.source, lineno, "expected: grid <cell width> <cell height> <cells a row>");
    return true;
}

// "sprite NAME X Y": a pixel map placed anywhere; opens `cur`.
bool sprite_line(image& img, pixmap& cur, const std::vector<std::string>& words, int lineno) {
    cur = pixmap{};
    if (words.size() != 4 || !to_int(words[2], 0, 4096, cur.x) || !to_int(words[3], 0, 4096, cur.y))
        return fail(img.source, lineno, "expected: sprite <name> <x> <y>");
    cur.name = words[1];
    cur.line = lineno;
    return true;
}

// "char C" or "code N": a glyph in its cell of the grid; opens `cur`.
bool glyph_line(image& img, pixmap& cur, const std::vector<std::string>& words, int lineno) {
    const std::string& kw = words[0];
    if (img.gridw == 0) return fail(img.source, lineno, "'" + kw + "' needs a 'grid' line first");
    cur = pixmap{};
    int code = 0;
    bool ok = words.size() == 2;
    if (ok && kw == "char") {
        ok = words[1].size() == 1;
        if (ok) code = static_cast<unsigned char>(words[1][0]);
    } else if (ok) {
        ok = to_int(words[1], 0, 65535, code);
    }
    if (!ok) return fail(img.source, lineno, "expected: char <one character> or code <number>");
    cur.name = "code " + std::to_string(code);
    cur.x = (code % img.gridcols) * img.gridw;
    cur.y = (code / img.gridcols) * img.gridh;
    cur.cellw = img.gridw;
    cur.cellh = img.gridh;
    cur.line = lineno;
    return true;
}

// Pixel maps must not share pixels: each rectangle belongs to one thing.
bool no_overlaps(image& img) {
    std::vector<int> owner(static_cast<size_t>(img.w) * img.h, -1);
    for (size_t k = 0; k < img.maps.size(); k++) {
        const pixmap& m = img.maps[k];
        for (size_t r = 0; r < m.rows.size(); r++)
            for (size_t c = 0; c < m.rows[r].size(); c++) {
                int& o = owner[(m.y + r) * img.w + m.x + c];
                if (o >= 0)
                    return fail(img.source, m.line, "pixel map '" + m.name + "' overlaps '" + img.maps[o].name + "'");
                o = static_cast<int>(k);
            }
    }
    return true;
}

// What reading one file keeps between its lines.
struct reader {
    explicit reader(image& to) : img(to) {}
    image& img;
    pixmap cur;
    bool open = false;                 // `cur` takes the pixel rows that follow
    std::map<std::string, int> names;  // each map's name, and its line
};

bool close_map(reader& r) {
    if (!r.open) return true;
    r.open = false;
    return finish_map(r.img, r.cur);
}

// A map's name is drawn once in a file.
bool name_map(reader& r, int lineno) {
    auto seen = r.names.emplace(r.cur.name, lineno);
    if (seen.second) return true;
    return fail(r.img.source, lineno,
                "'" + r.cur.name + "' already drawn at line " + std::to_string(seen.first->second));
}

// One line with words: it closes the open map, and may open the next.
bool directive(reader& r, const std::string& line, int lineno) {
    std::istringstream ws(line);
    std::vector<std::string> words;
    for (std::string w; ws >> w;) words.push_back(w);
    const std::string& kw = words[0];
    image& img = r.img;
    if (!close_map(r)) return false;
    if (kw != "image" && img.output.empty()) return fail(img.source, lineno, "the file must start with an 'image' line");
    if (kw == "image") return image_line(img, words, lineno);
    if (kw == "color") return color_line(img, words, lineno);
    if (kw == "grid") return grid_line(img, words, lineno);
    if (kw == "sprite") r.open = sprite_line(img, r.cur, words, lineno);
    else if (kw == "char" || kw == "code") r.open = glyph_line(img, r.cur, words, lineno);
    else return fail(img.source, lineno, "unknown directive '" + kw + "'");
    return r.open && name_map(r, lineno);
}

bool read_line(reader& r, const std::string& raw, int lineno) {
    const std::string line = trim(raw);
    if (line.empty() || line[0] == ';') return true;
    if (line.find_first_of(" \t") != std::string::npos) return directive(r, line, lineno);
    if (!r.open) return fail(r.img.source, lineno, "pixel row outside a pixel map");
    return pixel_row(r.img, r.cur, line, lineno);
}

bool parse(const fs::path& path, image& img) {
    img.source = path.filename().string();
    std::ifstream in(path);
    if (!in) return fail(img.source, 0, "cannot be read");
    reader r(img);
    std::string raw;
    for (int lineno = 1; std::getline(in, raw); lineno++)
        if (!read_line(r, raw, lineno)) return false;
    if (!close_map(r)) return false;
    if (img.output.empty()) return fail(img.source, 0, "no 'image' line");
    return no_overlaps(img);
}

bool render(const image& img, const fs::path& outdir) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.w, img.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return fail(img.output, 0, std::string("cannot make a surface: ") + SDL_GetError());
    SDL_FillRect(s, nullptr, 0);  // fully transparent where nothing is drawn
    for (const pixmap& m : img.maps)
        for (size_t r = 0; r < m.rows.size(); r++) {
            Uint8* row = static_cast<Uint8*>(s->pixels) + (m.y + r) * s->pitch;
            for (size_t c = 0; c < m.rows[r].size(); c++) {
                const rgba& p = img.palette.at(m.rows[r][c]);
                Uint8* px = row + (m.x + c) * 4;
                px[0] = p.r;
                px[1] = p.g;
                px[2] = p.b;
                px[3] = p.a;
            }
        }
    const std::string out = (outdir / img.output).string();
    const bool ok = IMG_SavePNG(s, out.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) return fail(out, 0, std::string("cannot be written: ") + SDL_GetError());
    return true;
}

// A name the drawing code can use as its own: letters, digits, '_'.
bool identifier(const std::string& s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// "sprites.txt" -> "SPRITES_ROWS".
std::string macro_of(const std::string& source) {
    std::string m = source.substr(0, source.rfind('.'));
    for (char& c : m) c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c)) : '_';
    return m + "_ROWS";
}

// The X-macro of one image's sprites (not a font's glyphs).
bool write_macro(std::ostream& out, const image& img) {
    out << "\n// " << img.source << ": name, x, y, w, h, and 1 for a map sprite, whose second\n"
        << "// frame follows the first to its right\n"
        << "#define " << macro_of(img.source) << "(ROW)";
    for (const pixmap& m : img.maps) {
        if (m.cellw > 0) continue;
        if (!identifier(m.name)) return fail(img.source, m.line, "'" + m.name + "' cannot name a sprite of the game");
        const int w = m.split > 0 ? m.split : static_cast<int>(m.rows[0].size());
        out << " \\\n    ROW(" << m.name << ", " << m.x << ", " << m.y << ", " << w << ", " << m.rows.size() << ", "
            << (m.split > 0 ? 1 : 0) << ")";
    }
    out << "\n";
    return true;
}

// --rows: the header of every file's sprites, or nothing when one is broken.
int write_rows(const fs::path& header, const std::vector<fs::path>& files) {
    std::ostringstream out;
    out << "// Made by imagegen from the pixel maps in assets/ at build time: edit those,\n"
        << "// not this.\n#pragma once\n";
    for (const fs::path& f : files) {
        image img;
        if (!parse(f, img) || !write_macro(out, img)) {
            std::fprintf(stderr, "imagegen: %s\n", error_text.c_str());
            return 1;
        }
    }
    std::ofstream file(header);
    file << out.str();
    if (!file.flush()) {
        std::fprintf(stderr, "imagegen: %s: cannot be written\n", header.string().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--rows")
        return write_rows(argv[2], std::vector<fs::path>(argv + 3, argv + argc));
    if (argc != 3) {
        std::fprintf(stderr, "usage: imagegen <assets folder> <output folder>\n"
                             "       imagegen --rows <header> <file.txt>...\n");
        return 1;
    }
    const fs::path src = argv[1], dst = argv[2];
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(src, ec))
        if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
    if (ec) {
        std::fprintf(stderr, "imagegen: %s: %s\n", src.string().c_str(), ec.message().c_str());
        return 1;
    }
    if (files.empty()) {
        std::fprintf(stderr, "imagegen: %s: no .txt pixel maps\n", src.string().c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());

    std::vector<image> images(files.size());
    std::map<std::string, std::string> outputs;
    for (size_t i = 0; i < files.size(); i++) {
        if (!parse(files[i], images[i])) {
            std::fprintf(stderr, "imagegen: %s\n", error_text.c_str());
            return 1;
        }
        auto seen = outputs.emplace(images[i].output, images[i].source);
        if (!seen.second) {
            std::fprintf(stderr, "imagegen: %s: %s is already drawn by %s\n", images[i].source.c_str(),
                         images[i].output.c_str(), seen.first->second.c_str());
            return 1;
        }
    }
    for (const image& img : images) {
        if (!render(img, dst)) {
            std::fprintf(stderr, "imagegen: %s\n", error_text.c_str());
            return 1;
        }
    }
    return 0;
}
