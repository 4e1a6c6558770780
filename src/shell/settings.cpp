#include "shell/settings.h"

#include <ini.h>

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include "shell/filetext.h"
#include "shell/keptfile.h"
#include "shell/problems.h"

namespace settings {

#define SETTINGS_DEFINE(name, lo, hi, fallback, help) int name = fallback;
SETTINGS_TABLE(SETTINGS_DEFINE)
#undef SETTINGS_DEFINE

#define SETTINGS_ROW(name, lo, hi, fallback, help) {#name, &name, lo, hi, fallback, help},
const setting TABLE[] = {SETTINGS_TABLE(SETTINGS_ROW)};
#undef SETTINGS_ROW
const int COUNT = static_cast<int>(sizeof TABLE / sizeof TABLE[0]);

std::string server, handle;

bool good_server(const std::string& url) {
    size_t at = url.rfind("http://", 0) == 0 ? 7 : url.rfind("https://", 0) == 0 ? 8 : 0;
    if (!at || url.size() > 200) return false;
    auto alnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    // A host, a port and at most a path: nothing that a request could carry.
    size_t slash = url.find('/', at);
    for (size_t i = slash == std::string::npos ? url.size() : slash; i < url.size(); i++)
        if (!alnum(url[i]) && !std::strchr(".-_/:", url[i])) return false;
    std::string authority = url.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    std::string port;
    if (!authority.empty() && authority[0] == '[') {
        // An IPv6 address, its brackets closed.
        size_t close = authority.find(']');
        if (close == std::string::npos || close == 1) return false;
        for (size_t i = 1; i < close; i++)
            if (!std::isxdigit(static_cast<unsigned char>(authority[i])) && authority[i] != ':' && authority[i] != '.')
                return false;
        std::string rest = authority.substr(close + 1);
        if (!rest.empty() && (rest[0] != ':' || (port = rest.substr(1)).empty())) return false;
    } else {
        size_t colon = authority.find(':');
        std::string host = authority.substr(0, colon);
        if (host.empty()) return false;
        for (char c : host)
            if (!alnum(c) && c != '.' && c != '-' && c != '_') return false;
        if (colon != std::string::npos && (port = authority.substr(colon + 1)).empty()) return false;
    }
    if (port.empty()) return true;
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    long number = std::strtol(port.c_str(), nullptr, 10);
    return number >= 1 && number <= 65535;
}

bool good_handle(const std::string& name) {
    if (name.empty() || name.size() > 16) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}

const char* const* value_words(const setting& k, int* count) {
    static const char* const RENDERERS[] = {"auto", "default", "software"};
    if (k.value == &renderer) {
        *count = 3;
        return RENDERERS;
    }
    *count = 0;
    return nullptr;
}

namespace {

// What the parser needs to name a bad line: the library reports only the
// first one, so the reader counts the lines it hands over.
struct reading {
    keptfile::lines* in;
    const std::string* path;
    int line;
    int bad;
};

void complain(reading& r, const std::string& why) {
    // A file of noise names a few of its lines, not each of them.
    if (++r.bad <= WARNINGS_SHOWN)
        problems::report(keptfile::shown_path(*r.path) + ":" + std::to_string(r.line) + ": " + why);
}

// "0 to 8", or "auto, default or software" for a setting of words.
std::string range(const setting& k) {
    int count = 0;
    const char* const* words = value_words(k, &count);
    if (!words) return std::to_string(k.lo) + " to " + std::to_string(k.hi);
    std::string out;
    for (int i = 0; i < count; i++) out += std::string(i == 0 ? "" : i + 1 < count ? ", " : " or ") + words[i];
    return out;
}

bool blank_or_comment(const char* line) {
    while (*line == ' ' || *line == '\t' || *line == '\r' || *line == '\n') line++;
    return !*line || *line == '#' || *line == ';';
}

// Hands the parser one line at a time, as a person reads the file: without
// its leading blanks (the library would take an indented line for the rest
// of the one before), and names the lines it would drop or misread without
// a word: no "=", an unclosed section, a NUL byte, one longer than it reads.
char* read_line(char* buf, int size, void* stream) {
    reading& r = *static_cast<reading*>(stream);
    std::string text;
    int got = keptfile::next(*r.in, &text);
    if (got == keptfile::DONE) return nullptr;
    r.line++;
    if (got == keptfile::READ_ERROR) {
        complain(r, std::string("cannot be read: ") + std::strerror(errno));
        return nullptr;
    }
    std::strcpy(buf, "#\n");
    size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos) from = text.size();
    if (got == keptfile::TOO_LONG || text.size() - from + 2 > static_cast<size_t>(size)) {
        complain(r, "line too long");
        return buf;
    }
    if (text.find('\0') != std::string::npos) {
        complain(r, "a NUL byte in this line");
        return buf;
    }
    const char* p = text.c_str() + from;
    if (blank_or_comment(p)) return buf;
    if (*p == '[' ? !std::strchr(p, ']') : !std::strchr(p, '=') && !std::strchr(p, ':')) {
        complain(r, *p == '[' ? "no ']' in this line" : "no '=' in this line");
        return buf;
    }
    std::memcpy(buf, p, text.size() - from);
    std::strcpy(buf + (text.size() - from), "\n");
    return buf;
}

int on_value(void* user, const char* section, const char* name, const char* value) {
    reading& r = *static_cast<reading*>(user);
    if (*section) {
        complain(r, "unknown key '" + filetext::printable(section) + "." + filetext::printable(name) + "'");
        return 1;
    }
    if (!std::strcmp(name, "server") || !std::strcmp(name, "handle")) {
        bool is_server = name[0] == 's';
        if (is_server ? !good_server(value) : !good_handle(value)) {
            complain(r, "bad value '" + filetext::printable(value) + "' for " + name +
                            (is_server ? " (http://HOST[:PORT] or https://...)" : " (1 to 16 of a-z 0-9 _ -)"));
            return 1;
        }
        (is_server ? server : handle) = value;
        return 1;
    }
    for (const setting& k : TABLE) {
        if (std::strcmp(k.name, name) != 0) continue;
        int v = 0, count = 0, word = -1;
        const char* const* words = value_words(k, &count);
        for (int i = 0; i < count && word < 0; i++)
            if (std::strcmp(words[i], value) == 0) word = i;
        if (word >= 0)
            v = k.lo + word;
        else if (!filetext::whole_number(value, k.lo, k.hi, &v)) {
            complain(r, "bad value '" + filetext::printable(value) + "' for " + k.name + " (" + range(k) + ")");
            return 1;
        }
        *k.value = v;
        return 1;
    }
    complain(r, "unknown key '" + filetext::printable(name) + "'");
    return 1;
}

// $VAR when it is an absolute path, else HOME + fallback when HOME is one;
// *why says what is wrong when neither is.
std::string home_dir(const char* var, const char* fallback, std::string* why) {
    const char* v = std::getenv(var);
    if (v && v[0] == '/') return v;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        *why = "HOME is not set";
        return "";
    }
    // A relative one would put the files wherever the game was started.
    if (home[0] != '/') {
        *why = "HOME is not an absolute path";
        return "";
    }
    return std::string(home) + fallback;
}

// The data folder and, when there is none, why.
std::string data_dir_and(std::string* why) {
    std::string dir = home_dir("XDG_DATA_HOME", "/.local/share", why);
    if (dir.empty()) return "";
    dir += "/cota";
    // Checked before any folder is made, so none is left half-way.
    if (dir.size() > DATA_PATH_MAX) {
        *why = "the data folder's path is longer than " + std::to_string(DATA_PATH_MAX) + " bytes";
        return "";
    }
    size_t start = 0;
    for (size_t i = 0; i <= dir.size(); i++) {
        if (i < dir.size() && dir[i] != '/') continue;
        if (i - start > 255) {
            *why = "a folder name in the data folder's path is longer than 255 bytes";
            return "";
        }
        start = i + 1;
    }
    return dir;
}

}  // namespace

void reset() {
    for (const setting& k : TABLE) *k.value = k.fallback;
    server.clear();
    handle.clear();
}

int load(const std::string& path) {
    if (path.empty()) return 0;
    int fd = -1;
    std::string why;
    int got = keptfile::open_read(path, FILE_LIMIT, &fd, &why);
    if (got == ENOENT) return 0;  // no settings file: every default stands
    if (got != 0) {
        // A folder on the way that cannot be read, loops or is a file.
        problems::report(keptfile::shown_path(path) + ":0: " + why);
        return 1;
    }
    std::unique_ptr<keptfile::lines> in(new keptfile::lines);
    in->fd = fd;
    reading r{in.get(), &path, 0, 0};
    ini_parse_stream(read_line, &r, on_value, &r);
    ::close(fd);
    if (r.bad > WARNINGS_SHOWN)
        problems::report(keptfile::shown_path(path) + ": and " + std::to_string(r.bad - WARNINGS_SHOWN) +
                         " more bad lines, skipped");
    return r.bad;
}

std::string config_path() {
    std::string why;
    std::string dir = home_dir("XDG_CONFIG_HOME", "/.config", &why);
    return dir.empty() ? "" : dir + "/cota/settings.ini";
}

std::string data_dir() {
    std::string why;
    return data_dir_and(&why);
}

std::string data_dir_problem() {
    std::string why;
    return data_dir_and(&why).empty() ? why : "";
}

std::string runs_path() {
    std::string dir = data_dir();
    return dir.empty() ? "" : dir + "/runs.tsv";
}

std::string recordings_dir() {
    std::string dir = data_dir();
    return dir.empty() ? "" : dir + "/recordings";
}

}  // namespace settings
