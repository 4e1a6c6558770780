/*
 * Both functions work on the given text alone: one rewrites control bytes as visible escapes, the
 * other accepts only strict decimal numbers.
 */
#include "shell/filetext.h"

#include <cerrno>
#include <cstdlib>

namespace filetext {

std::string printable(const std::string& text) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    // Byte 0x1b, for example, takes HEX[1] and HEX[11] and becomes "\x1b".
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (u < 0x20 || u == 0x7f) out += std::string("\\x") + HEX[u >> 4] + HEX[u & 15];
        else out += c;
    }
    return out;
}

bool whole_number(const std::string& text, long lo, long hi, int* out) {
    size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    // Empty text and a lone "-" have no digit.
    if (first == text.size()) return false;
    for (size_t i = first; i < text.size(); i++)
        if (text[i] < '0' || text[i] > '9') return false;
    // strtol clamps an overflow to a value that could equal lo or hi, and it never clears errno.
    errno = 0;
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace filetext
