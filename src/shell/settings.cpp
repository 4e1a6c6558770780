#include "shell/settings.h"

#include <ini.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/filetext.h"
#include "shell/problems.h"

namespace settings {

#define SETTINGS_DEFINE(name, lo, hi, fallback, help) int name = fallback;
SETTINGS_TABLE(SETTINGS_DEFINE)
#undef SETTINGS_DEFINE

#define SETTINGS_ROW(name, lo, hi, fallback, help) {#name, &name, lo, hi, fallback, help},
const setting TABLE[] = {SETTINGS_TABLE(SETTINGS_ROW)};
#undef SETTINGS_ROW
const int COUNT = static_cast<int>(sizeof TABLE / sizeof TABLE[0]);

namespace {

// What the parser needs to name a bad line: the library reports only the
// first one, so the reader counts the lines it hands over.
struct reading {
    FILE* file;
    const std::string* path;
    int line;
    int bad;
};

void complain(reading& r, const std::string& why) {
    problems::report(*r.path + ":" + std::to_string(r.line) + ": " + why);
    r.bad++;
}

bool blank_or_comment(const char* line) {
    while (*line == ' ' || *line == '\t' || *line == '\r' || *line == '\n') line++;
    return !*line || *line == '#' || *line == ';';
}

// Hands the parser one line at a time and names the lines it would drop
// without a word: no "=", an unclosed section, one longer than it reads.
char* read_line(char* buf, int size, void* stream) {
    reading& r = *static_cast<reading*>(stream);
    if (!std::fgets(buf, size, r.file)) return nullptr;
    r.line++;
    size_t len = std::strlen(buf);
    if (len > 0 && buf[len - 1] != '\n' && !std::feof(r.file)) {
        int c;
        while ((c = std::fgetc(r.file)) != EOF && c != '\n') {
        }
        complain(r, "line too long");
        std::strcpy(buf, "#\n");
        return buf;
    }
    const char* p = buf;
    while (*p == ' ' || *p == '\t') p++;
    if (blank_or_comment(p)) return buf;
    if (*p == '[' ? !std::strchr(p, ']') : !std::strchr(p, '=') && !std::strchr(p, ':')) {
        complain(r, *p == '[' ? "no ']' in this line" : "no '=' in this line");
        std::strcpy(buf, "#\n");
    }
    return buf;
}

int on_value(void* user, const char* section, const char* name, const char* value) {
    reading& r = *static_cast<reading*>(user);
    if (*section) {
        complain(r, "unknown key '" + filetext::printable(section) + "." + filetext::printable(name) + "'");
        return 1;
    }
    for (const setting& k : TABLE) {
        if (std::strcmp(k.name, name) != 0) continue;
        int v = 0;
        if (!filetext::whole_number(value, k.lo, k.hi, &v)) {
            complain(r, "bad value '" + filetext::printable(value) + "' for " + k.name + " (" +
                            std::to_string(k.lo) + " to " + std::to_string(k.hi) + ")");
            return 1;
        }
        *k.value = v;
        return 1;
    }
    complain(r, "unknown key '" + filetext::printable(name) + "'");
    return 1;
}

std::string home_dir(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    if (v && v[0] == '/') return v;
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    return std::string(home) + fallback;
}

}  // namespace

void reset() {
    for (const setting& k : TABLE) *k.value = k.fallback;
}

int load(const std::string& path) {
    if (path.empty()) return 0;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 0;  // no settings file: every default stands
    if (!S_ISREG(st.st_mode)) {
        problems::report(path + ":0: not a regular file");
        return 1;
    }
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        std::string why = std::strerror(errno);
        problems::report(path + ":0: " + why);
        return 1;
    }
    reading r{f, &path, 0, 0};
    ini_parse_stream(read_line, &r, on_value, &r);
    std::fclose(f);
    return r.bad;
}

std::string config_path() {
    std::string dir = home_dir("XDG_CONFIG_HOME", "/.config");
    return dir.empty() ? "" : dir + "/cota/settings.ini";
}

std::string data_dir() {
    std::string dir = home_dir("XDG_DATA_HOME", "/.local/share");
    return dir.empty() ? "" : dir + "/cota";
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
