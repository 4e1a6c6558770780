/*
 * Writes a list of number pairs as text such as "2:17,3:99" and reads it back, both in list order;
 * an empty list is the empty string.
 */
#include "floorlist.h"

#include <cstdio>

namespace floorlist {

std::string text(const floors& f) {
    std::string out;
    for (const auto& one : f) out += (out.empty() ? "" : ",") + std::to_string(one.first) + ":" + std::to_string(one.second);
    return out;
}

bool parse(const std::string& text, floors* out) {
    out->clear();
    for (size_t at = 0; at < text.size();) {
        size_t comma = text.find(',', at);
        std::string one = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        unsigned long d = 0, c = 0;
        char tail = 0;
        // %c catches trailing junk: "3:7x" converts three items instead of two and is refused. The
        // '-' test is needed because %lu accepts a sign.
        if (one.empty() || one[0] == '-' || std::sscanf(one.c_str(), "%lu:%lu%c", &d, &c, &tail) != 2 ||
            d > 0xffffffffUL || c > 0xffffffffUL) {
            out->clear();
            return false;
        }
        out->push_back({static_cast<unsigned>(d), static_cast<unsigned>(c)});
        // A comma at the very end leaves at equal to the size, so "1:2," parses as one pair, while
        // ",1:2" fails on its empty first item.
        at = comma == std::string::npos ? text.size() : comma + 1;
    }
    return true;
}

}  // namespace floorlist
