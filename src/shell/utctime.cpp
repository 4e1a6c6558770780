/*
 * Turns a time into UTC text.
 */
#include "shell/utctime.h"

namespace utctime {

std::string format(time_t t, const char* shape) {
    struct tm parts;
    gmtime_r(&t, &parts);
    char buf[64];
    // On 0 (too long, or empty) buf's contents may be unspecified.
    if (!std::strftime(buf, sizeof buf, shape, &parts)) return "";
    return buf;
}

}  // namespace utctime
