/*
 * Pulls INI text through the caller's reader one line at a time, cuts each line up in place and
 * passes the pieces to the handler. The current section and last name outlive the line buffer, so
 * an indented line can be reported under the name before it. A bad line doesn't stop the parse;
 * the number of the first one is returned at the end.
 */
#include "ini.h"

#include <cctype>
#include <cstring>

namespace {

// As Debian builds the library: lines of at most 200 bytes, section and
// remembered names of at most 49.
constexpr int MAX_LINE = 200;
constexpr size_t MAX_NAME = 50;

char* rstrip(char* s) {
    char* p = s + std::strlen(s);
    while (p > s && std::isspace(static_cast<unsigned char>(*--p))) *p = '\0';
    return s;
}

char* lskip(char* s) {
    while (*s && std::isspace(static_cast<unsigned char>(*s))) s++;
    return s;
}

// The first of chars (any when null), or of a ';' after a space, or the end.
char* find_chars_or_comment(char* s, const char* chars) {
    // Starts false, so a leading ';' is text: the value in "x=;y" is ";y", but in "x= ;y" it is
    // empty.
    bool was_space = false;
    while (*s && (!chars || !std::strchr(chars, *s)) && !(was_space && *s == ';')) {
        was_space = std::isspace(static_cast<unsigned char>(*s));
        s++;
    }
    return s;
}

void copy_name(char* dest, const char* src) {
    std::strncpy(dest, src, MAX_NAME - 1);
    // strncpy adds no terminator when src has 49 bytes or more.
    dest[MAX_NAME - 1] = '\0';
}

}  // namespace

int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user) {
    char line[MAX_LINE];
    char section[MAX_NAME] = "";
    char prev_name[MAX_NAME] = "";
    int lineno = 0;
    int error = 0;
    while (reader(line, MAX_LINE, stream)) {
        lineno++;
        char* start = line;
        if (lineno == 1 && static_cast<unsigned char>(start[0]) == 0xEF &&
            static_cast<unsigned char>(start[1]) == 0xBB && static_cast<unsigned char>(start[2]) == 0xBF)
            start += 3;
        start = lskip(rstrip(start));
        if (!*start || *start == ';' || *start == '#') continue;
        // A skipped byte-order mark also moves start past line, but prev_name is still empty then.
        if (*prev_name && start > line) {
            char* end = find_chars_or_comment(start, nullptr);
            *end = '\0';
            rstrip(start);
            if (!handler(user, section, prev_name, start) && !error) error = lineno;
        } else if (*start == '[') {
            char* end = find_chars_or_comment(start + 1, "]");
            if (*end == ']') {
                *end = '\0';
                copy_name(section, start + 1);
                // An indented line right after a section header is thus read as a new pair.
                prev_name[0] = '\0';
            } else if (!error) {
                error = lineno;
            }
        } else {
            char* end = find_chars_or_comment(start, "=:");
            if (*end != '=' && *end != ':') {
                if (!error) error = lineno;
                continue;
            }
            *end = '\0';
            char* name = rstrip(start);
            char* value = end + 1;
            end = find_chars_or_comment(value, nullptr);
            *end = '\0';
            value = rstrip(lskip(value));
            copy_name(prev_name, name);
            // The handler stands before the error test, so it still runs after a bad line.
            if (!handler(user, section, name, value) && !error) error = lineno;
        }
    }
    return error;
}
