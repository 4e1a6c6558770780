// Fuzz target for the application-file reader: any bytes as app.xml must give
// 0 with nothing on standard error and a screen of 1..4096 each way, or 1 with
// exactly one of the reader's messages, and must neither crash nor leak. The
// nesting count that guards the XML library's recursion must never come out
// shallower than the tree the library builds from the same text.
#include <tinyxml.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include "shell/xmlapp.h"
#include "shell/xmlapp_internal.h"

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

// The deepest element of the library's tree (the root element is 1).
int tree_depth(const TiXmlNode* doc) {
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> todo = {{doc, 0}};
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        if (depth > deepest) deepest = depth;
        for (const TiXmlNode* c = node->FirstChild(); c; c = c->NextSibling())
            if (c->ToElement()) todo.emplace_back(c, depth + 1);
    }
    return deepest;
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

    bool ok = rc == 0 ? err.str().empty() && xmlapp::width >= 1 && xmlapp::width <= xmlapp::MAX_SCREEN &&
                            xmlapp::height >= 1 && xmlapp::height <= xmlapp::MAX_SCREEN
                      : rc == 1 && documented(err.str());
    if (!ok) {
        std::fprintf(stderr, "reader gave %d (screen %d x %d) with standard error:\n%s\n", rc, xmlapp::width,
                     xmlapp::height, err.str().c_str());
        std::abort();
    }

    // Inputs here are a few kilobytes, so the library's recursion is safe to
    // run unguarded; whatever tree it built, even before an error, counts.
    std::string text(reinterpret_cast<const char*>(data), size);
    int counted = xmlapp::nesting_depth(text, 1 << 20);
    text.append(3, '\0');  // as the reader does, for a UTF-8 lead byte at the end
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    int built = tree_depth(&doc);
    if (built > counted) {
        std::fprintf(stderr, "nesting counted %d, the library built %d levels\n", counted, built);
        std::abort();
    }
    if (counted > xmlapp::MAX_DEPTH && err.str() != "error loading app.xml file: elements nested deeper than 64\n") {
        std::fprintf(stderr, "nested %d deep, yet not refused for it\n", counted);
        std::abort();
    }
    return 0;
}
