/*
 * Gives tests their directories, taken from environment variables with fixed fallbacks, and runs
 * shell commands, collecting what they print.
 */
#include "support.h"
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

static std::string env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

std::string data_dir() { return env_or("COTA_DATA_DIR", "."); }
std::string source_dir() { return env_or("COTA_SOURCE_DIR", ".."); }

std::string run_command(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int rc = pclose(p);
    // A command that exits with 3 gives 3; one killed by a signal gives -1, as a failed popen
    // does.
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}
