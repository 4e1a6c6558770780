// Fuzz target for the application-file reader: any bytes as app.xml must give
// 0 with nothing on standard error, or 1 with exactly one of the reader's
// messages, and must neither crash nor leak.
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include "xmlapp.h"

namespace {

const std::string& scratch_file() {
    static std::string path;
    if (path.empty()) {
        char name[] = "/tmp/cota-fuzz-XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0) std::abort();
        close(fd);
        path = name;
    }
    return path;
}

bool documented(const std::string& err) {
    static const char* const exact[] = {
        "error: missing XML root: app\n",
        "error: missing XML tag: [app > screen]\n",
        "error: in XML tag [app > screen]\n\tscreen tag must have 'width' & 'height' attributes\n",
        "error: image tag must have attribute src\n",
        "error: image 'src' (and 'name', if included) attributes must be unique\n",
    };
    for (const char* e : exact)
        if (err == e) return true;
    const std::string load = "error loading app.xml file: ";
    return err.compare(0, load.size(), load) == 0 && err.find('\n') == err.size() - 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = scratch_file();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    std::stringstream out, err;
    std::streambuf* old_out = std::cout.rdbuf(out.rdbuf());
    std::streambuf* old_err = std::cerr.rdbuf(err.rdbuf());
    int rc = xmlapp::loadfile(path, "/base/");
    std::cout.rdbuf(old_out);
    std::cerr.rdbuf(old_err);

    bool ok = rc == 0 ? err.str().empty() : rc == 1 && documented(err.str());
    if (!ok) {
        std::fprintf(stderr, "reader gave %d with standard error:\n%s\n", rc, err.str().c_str());
        std::abort();
    }
    return 0;
}
