#include "shell/xmlapp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>

#include "shell/get_bin_path.h"
#include "shell/xmlapp_internal.h"

namespace xmlapp {

int width = 0;
int height = 0;
std::vector<std::pair<std::string, std::string>> images;
std::vector<std::pair<std::string, std::string>> appdata;

namespace {

std::string base;  // prefix of every image path of the file being read

void load_error(const std::string& why) { std::cerr << "error loading app.xml file: " << why << "\n"; }

// The whole file, refused unless it is a regular file of at most
// MAX_FILE_BYTES. Opened without blocking so that a FIFO cannot hang start-up.
int read_text(const std::string& path, std::string* text) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        load_error("Failed to open file");  // the XML library's own words, as before
        return 1;
    }
    struct stat st;
    int rc = 1;
    if (fstat(fd, &st) != 0) {
        load_error(std::string("cannot read its status: ") + std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        load_error("not a regular file");
    } else if (st.st_size > MAX_FILE_BYTES) {
        load_error("larger than 1 MB (" + std::to_string(st.st_size) + " bytes)");
    } else {
        // Read one byte past the limit so that a file still growing is caught.
        text->assign(static_cast<size_t>(MAX_FILE_BYTES) + 1, '\0');
        size_t got = 0;
        ssize_t n = 0;
        while (got < text->size() && (n = read(fd, &(*text)[got], text->size() - got)) > 0)
            got += static_cast<size_t>(n);
        text->resize(got);
        if (n < 0) load_error(std::string("cannot read it: ") + std::strerror(errno));
        else if (got > static_cast<size_t>(MAX_FILE_BYTES)) load_error("larger than 1 MB");
        else rc = 0;
    }
    close(fd);
    return rc;
}

// The XML library reads a file with its line ends made "\n"; parsing the text
// ourselves must see the same characters.
void unify_line_ends(std::string* text) {
    std::string& s = *text;
    size_t out = 0;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '\r') {
            s[out++] = '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') i++;
        } else {
            s[out++] = s[i];
        }
    }
    s.resize(out);
}

int get_screen(const TiXmlElement* app) {
    const TiXmlElement* screen = app->FirstChildElement("screen");
    if (!screen) {
        std::cerr << "error: missing XML tag: [app > screen]\n";
        return 1;
    }
    width = getint(screen->Attribute("width"), nullptr);
    height = getint(screen->Attribute("height"), nullptr);
    // Past MAX_SCREEN a frame is too big to draw in time; such a size is
    // refused like one that is not a number.
    if (width <= 0 || height <= 0 || width > MAX_SCREEN || height > MAX_SCREEN) {
        width = 0;
        height = 0;
        std::cerr << "error: in XML tag [app > screen]\n"
                  << "\tscreen tag must have 'width' & 'height' attributes\n";
        return 1;
    }
    std::cout << "width: " << width << ", height: " << height << std::endl;
    return 0;
}

int get_images(const TiXmlElement* app) {
    for (const TiXmlElement* img = app->FirstChildElement("img"); img; img = img->NextSiblingElement("img")) {
        std::string src = tostring(img->Attribute("src"));
        if (src.empty()) {
            std::cerr << "error: image tag must have attribute src\n";
            return 1;
        }
        std::string name = tostring(img->Attribute("name"));
        if (name.empty()) name = src;
        std::string path = base + src;
        for (const auto& known : images) {
            if (known.first == name || known.second == path) {
                std::cerr << "error: image 'src' (and 'name', if included) attributes must be unique\n";
                return 1;
            }
        }
        images.emplace_back(name, path);
    }
    std::cout << "loaded image data: " << images.size() << " entries" << std::endl;
    return 0;
}

int get_appdata(const TiXmlElement* app) {
    for (const TiXmlElement* data = app->FirstChildElement("data"); data;
         data = data->NextSiblingElement("data")) {
        std::string group = tostring(data->Attribute("name"));
        for (const TiXmlElement* d = data->FirstChildElement("d"); d; d = d->NextSiblingElement("d"))
            appdata.emplace_back(group, tostring(d->GetText()));
    }
    std::cout << "loaded appdata: " << appdata.size() << " entries" << std::endl;
    return 0;
}

// The depth scan below follows the XML library's own reading of markup, so
// that it never counts shallower than the library will recurse.
class DepthScan {
public:
    DepthScan(const std::string& text, int max_depth) : s(text), n(text.size()), limit(max_depth) {}

    int run() {
        const size_t bad = first_broken_sequence();
        while (i < n && deepest <= limit) {
            size_t lt = s.find('<', i);
            if (lt == std::string::npos) break;
            if (lt > bad) {  // the broken sequence is in the text before this markup
                opens_only(bad);
                break;
            }
            i = lt;
            const int before = depth;
            if (at_nocase("<?xml")) {
                declaration();
            } else if (at("<!--")) {
                skip_past(4, "-->");
            } else if (at("<![CDATA[")) {
                skip_past(9, "]]>");
            } else if (at("</")) {
                if (depth > 0) depth--;
                skip_past(2, ">");
            } else if (i + 1 < n && name_start(s[i + 1])) {
                element();
            } else {
                skip_past(1, ">");  // anything else is kept as an unknown node up to '>'
            }
            if (i > bad) {  // ... or inside this markup: count it again, the safe way
                depth = before;
                opens_only(lt);
                break;
            }
        }
        return deepest > limit ? limit + 1 : deepest;
    }

private:
    const std::string& s;
    const size_t n;
    const int limit;
    size_t i = 0;
    int depth = 0;
    int deepest = 0;

    static bool name_start(char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u >= 127 || std::isalpha(u) || u == '_';
    }
    static bool name_char(char c) {
        return name_start(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == ':';
    }
    static bool space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

    bool at(const char* word) const { return s.compare(i, std::strlen(word), word) == 0; }
    bool at_nocase(const char* word) const { return at_nocase(i, word); }
    bool at_nocase(size_t k, const char* word) const {
        for (; *word; word++, k++)
            if (k >= n || std::tolower(static_cast<unsigned char>(s[k])) != *word) return false;
        return true;
    }
    void skip_past(size_t start, const char* end) {
        size_t k = s.find(end, i + start);
        i = k == std::string::npos ? n : k + std::strlen(end);
    }

    void element() {
        bool empty = false;
        for (i++; i < n; i++) {
            char c = s[i];
            if (c == '"' || c == '\'') {
                size_t close = s.find(c, i + 1);
                if (close == std::string::npos) break;
                i = close;
            } else if (c == '>') {
                empty = s[i - 1] == '/';
                i++;
                break;
            }
        }
        // An empty element is a level too, only one without children.
        if (depth + 1 > deepest) deepest = depth + 1;
        if (!empty) depth++;
    }

    // Where the library's reading of "<?xml ..." ends, white space skipping
    // byte-order marks or not (it does so only for a document it takes as
    // UTF-8); n when it gives up on the document there.
    size_t declaration_end(size_t k, bool skip_marks) const {
        // The marks the library skips: EF BB BF, EF BF BE and EF BF BF.
        auto mark_at = [&](size_t p) {
            if (p + 2 >= n || s[p] != '\xef') return false;
            return (s[p + 1] == '\xbb' && s[p + 2] == '\xbf') ||
                   (s[p + 1] == '\xbf' && (s[p + 2] == '\xbe' || s[p + 2] == '\xbf'));
        };
        auto skip_space = [&](size_t p) {
            for (;;) {
                if (skip_marks && mark_at(p)) {
                    p += 3;
                } else if (p < n && space(s[p])) {
                    p++;
                } else {
                    return p;
                }
            }
        };
        while (k < n) {
            if (s[k] == '>') return k + 1;
            k = skip_space(k);
            if (k >= n) return n;
            if (at_nocase(k, "version") || at_nocase(k, "encoding") || at_nocase(k, "standalone")) {
                while (k < n && name_char(s[k])) k++;
                k = skip_space(k);
                if (k >= n || s[k] != '=') return n;
                k = skip_space(k + 1);
                if (k >= n) return n;
                if (s[k] == '"' || s[k] == '\'') {
                    size_t close = s.find(s[k], k + 1);
                    if (close == std::string::npos) return n;
                    k = close + 1;
                } else {
                    for (; k < n && !space(s[k]) && s[k] != '/' && s[k] != '>'; k++)
                        if (s[k] == '"' || s[k] == '\'') return n;
                }
            } else {
                while (k < n && s[k] != '>' && !space(s[k])) k++;
            }
        }
        return n;
    }

    void declaration() {
        size_t plain = declaration_end(i + 5, false);
        size_t marked = declaration_end(i + 5, true);
        if (plain == marked) i = plain;
        else opens_only(i + 5);  // the library may read on in either way
    }

    // Where the text stops being read the same in every encoding: in a
    // document it takes as UTF-8 the library steps over a lead byte's whole
    // sequence, so a lead byte without its continuation bytes can swallow the
    // '<', quote or '>' after it. Valid UTF-8 only swallows bytes of 0x80 and
    // up, which mean nothing to the markup. n when there is no such byte.
    size_t first_broken_sequence() const {
        for (size_t k = 0; k < n; k++) {
            unsigned char u = static_cast<unsigned char>(s[k]);
            size_t length = u >= 0xf0 ? 4 : u >= 0xe0 ? 3 : u >= 0xc0 ? 2 : 1;
            for (size_t j = 1; j < length; j++)
                if (k + j >= n || (static_cast<unsigned char>(s[k + j]) & 0xc0) != 0x80) return k;
            k += length - 1;
        }
        return n;
    }

    // From `from` on, when the library's reading cannot be followed: every
    // element start counts and no end tag does, never shallower if at times
    // deeper.
    void opens_only(size_t from) {
        for (size_t k = from; k + 1 < n && deepest <= limit; k++)
            if (s[k] == '<' && name_start(s[k + 1]) && ++depth > deepest) deepest = depth;
        i = n;
    }
};

}  // namespace

int loadapp() {
    std::string b = get_base_path();
    return loadfile(b + "app.xml", b);
}

std::string get_base_path() { return base_path_of(game::get_bin_path()); }

std::string base_path_of(const std::string& bin_path) {
    size_t slash = bin_path.rfind('/');
    if (slash == std::string::npos) return "";
    std::string dir = bin_path.substr(0, slash + 1);
    // An installed game keeps its data beside bin/, not in it.
    if (dir.size() >= 5 && dir.compare(dir.size() - 5, 5, "/bin/") == 0) dir.erase(dir.size() - 4);
    return dir;
}

int loadfile(const std::string& path, const std::string& base_path) {
    width = 0;
    height = 0;
    images.clear();
    appdata.clear();
    base = base_path;
    std::string text;
    if (read_text(path, &text) != 0) return 1;
    unify_line_ends(&text);
    // The library's parser recurses once per level and has no bound of its own.
    if (nesting_depth(text, MAX_DEPTH) > MAX_DEPTH) {
        load_error("elements nested deeper than " + std::to_string(MAX_DEPTH));
        return 1;
    }
    // A UTF-8 lead byte at the very end makes the library step up to three
    // bytes past the text's end; let it land on more ends.
    text.append(3, '\0');
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    if (doc.Error()) {
        load_error(doc.ErrorDesc());
        return 1;
    }
    const TiXmlElement* app = doc.FirstChildElement("app");
    if (!app) {
        std::cerr << "error: missing XML root: app\n";
        return 1;
    }
    if (get_screen(app) != 0) return 1;
    if (get_images(app) != 0) return 1;
    if (get_appdata(app) != 0) return 1;
    return 0;
}

int nesting_depth(const std::string& text, int limit) { return DepthScan(text, limit).run(); }

int getint(const char* text, int* failed) {
    if (!text) {
        if (failed) *failed = 1;
        return 0;
    }
    std::istringstream in(text);
    int value = 0;
    in >> value;  // "320px" reads 320; no leading number reads 0
    if (failed) *failed = in.fail() ? 1 : 0;
    return value;
}

std::string tostring(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace xmlapp
