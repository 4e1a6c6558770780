// imagegen: draws the game's PNG images from the text pixel maps in a folder.
//
//   imagegen <assets folder> <output folder>
//
// Every *.txt file of the folder describes one image (format in
// assets/README.md). All files are read and checked before any image is
// written, so a broken edit stops the build without leaving half the images.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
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

// A pixel row of the open map; '|' only separates frames for the eye.
bool pixel_row(image& img, pixmap& cur, const std::string& line, int lineno) {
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

bool parse(const fs::path& path, image& img) {
    img.source = path.filename().string();
    std::ifstream in(path);
    if (!in) return fail(img.source, 0, "cannot be read");

    pixmap cur;
    bool open = false;
    std::map<std::string, int> names;
    std::string raw;
    int lineno = 0;
    while (std::getline(in, raw)) {
        lineno++;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == ';') continue;
        if (line.find_first_of(" \t") == std::string::npos) {
            if (!open) return fail(img.source, lineno, "pixel row outside a pixel map");
            if (!pixel_row(img, cur, line, lineno)) return false;
            continue;
        }

        std::istringstream ws(line);
        std::vector<std::string> words;
        for (std::string w; ws >> w;) words.push_back(w);
        const std::string& kw = words[0];
        if (open) {
            if (!finish_map(img, cur)) return false;
            open = false;
        }
        if (kw != "image" && img.output.empty())
            return fail(img.source, lineno, "the file must start with an 'image' line");

        bool ok;
        if (kw == "image") {
            ok = image_line(img, words, lineno);
        } else if (kw == "color") {
            ok = color_line(img, words, lineno);
        } else if (kw == "grid") {
            ok = grid_line(img, words, lineno);
        } else if (kw == "sprite") {
            ok = open = sprite_line(img, cur, words, lineno);
        } else if (kw == "char" || kw == "code") {
            ok = open = glyph_line(img, cur, words, lineno);
        } else {
            return fail(img.source, lineno, "unknown directive '" + kw + "'");
        }
        if (!ok) return false;
        if (open) {
            if (names.count(cur.name))
                return fail(img.source, lineno,
                            "'" + cur.name + "' already drawn at line " + std::to_string(names[cur.name]));
            names[cur.name] = lineno;
        }
    }
    if (open && !finish_map(img, cur)) return false;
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: imagegen <assets folder> <output folder>\n");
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
