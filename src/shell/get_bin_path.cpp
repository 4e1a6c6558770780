/*
 * Gives the executable's path, taking the packed path when there is one and asking the operating
 * system otherwise. A failed system call ends the process, so a caller needs no error check.
 */
#include "shell/get_bin_path.h"

#include <cstdlib>
#include <iostream>
#include <vector>

#include "platform/packedpath.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

namespace game {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& why) {
    std::cerr << "get_bin_path error: " << what << ": " << why << "\n";
    std::exit(1);
}

}  // namespace

std::string get_bin_path() {
    if (const char* packed = packedpath::bin_path()) return packed;
#ifdef _WIN32
    char buf[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
    if (n == 0) fail("GetModuleFileNameA", "system error " + std::to_string(GetLastError()));
    return std::string(buf, n);
#else
    // readlink does not say how long the name is; grow until it fits.
    std::vector<char> buf(256);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) fail("cannot read /proc/self/exe", std::strerror(errno));
        // readlink cuts a long name silently and adds no terminator, so a full buffer may hold a
        // cut name. A path of exactly 256 bytes is therefore read again with 512.
        if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
        buf.resize(buf.size() * 2);
    }
#endif
}

}  // namespace game
