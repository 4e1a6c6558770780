/*
 * Swaps descriptor 2 for /dev/null and back, holding a copy of the original in between.
 */
#include "platform/quietstderr.h"

#include <cstdio>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quietstderr {

int begin() {
#ifdef __EMSCRIPTEN__
    return -1;
#else
    std::fflush(stderr);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return -1;
    // Numbered 3 or above, so the copy never takes a standard descriptor.
    int saved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved >= 0 && ::dup2(null, 2) < 0) {
        ::close(saved);
        saved = -1;
    }
    ::close(null);
    return saved;
#endif
}

void end(int saved) {
#ifndef __EMSCRIPTEN__
    if (saved < 0) return;
    // What is still buffered goes to /dev/null before the real file returns.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
#else
    (void)saved;
#endif
}

}  // namespace quietstderr
