// The layers of src/ as the README's table of folders has them: every
// #include of the game's code is one the table allows, the includes that run
// back up are few and each is named, and no headers include each other in a
// loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"

namespace fs = std::filesystem;

namespace {

// The group of a path under src/: its folder, or "" for the files at the top.
std::string group_of(const std::string& path) {
    size_t slash = path.find('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The words in backticks of one table cell.
std::vector<std::string> ticked(const std::string& cell) {
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        size_t open = cell.find('`', at);
        if (open == std::string::npos) break;
        size_t close = cell.find('`', open + 1);
        if (close == std::string::npos) break;
        out.push_back(cell.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return out;
}

std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string cell;
    std::getline(in, cell, '|');  // before the first bar
    while (std::getline(in, cell, '|')) out.push_back(cell);
    return out;
}

struct layers {
    std::vector<std::string> order;                         // the groups, bottom up
    std::map<std::string, std::set<std::string>> may;      // group -> groups it may include
    std::set<std::string> everything;                       // groups that may include any
    std::set<std::pair<std::string, std::string>> upward;  // (file, header) named back up
};

// The README's two tables: the folders ("| `src/X/` | holds | may include |")
// and the includes that run back up ("| `X/file` | `Y/header` | why |").
layers read_readme() {
    layers l;
    std::ifstream in(source_dir() + "/README.md");
    std::string line;
    int table = 0;
    while (std::getline(in, line)) {
        std::string t = line.substr(line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                                                     : line.find_first_not_of(' '));
        if (t.rfind("| Folder | Holds | May include |", 0) == 0) table = 1;
        else if (t.rfind("| Includes back up | Of | Why |", 0) == 0) table = 2;
        else if (t.empty() || t[0] != '|') table = 0;
        if (!table || t.rfind("|---", 0) == 0 || t.rfind("| Folder", 0) == 0 || t.rfind("| Includes", 0) == 0)
            continue;
        std::vector<std::string> c = cells(t);
        if (c.size() < 3) continue;
        std::vector<std::string> first = ticked(c[0]);
        if (first.empty()) continue;
        if (table == 1) {
            std::string g = first[0];  // "src/rules/" or "src/mainloop.*"
            g = g.substr(4);
            g = g.back() == '/' ? g.substr(0, g.size() - 1) : "";
            if (std::find(l.order.begin(), l.order.end(), g) == l.order.end()) l.order.push_back(g);
            if (c[2].find("everything") != std::string::npos) l.everything.insert(g);
            for (const std::string& w : ticked(c[2]))
                if (!w.empty() && w.back() == '/') l.may[g].insert(w.substr(0, w.size() - 1));
        } else {
            std::vector<std::string> second = ticked(c[1]);
            if (!second.empty()) l.upward.insert({first[0], second[0]});
        }
    }
    return l;
}

// Every file of src/ (relative to it) with the project's own headers it
// includes, as written ("rules/world.h", "mainloop.h").
std::map<std::string, std::vector<std::string>> read_includes() {
    std::map<std::string, std::vector<std::string>> out;
    const fs::path src = fs::path(source_dir()) / "src";
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file()) continue;
        std::string ext = e.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::string rel = fs::relative(e.path(), src).generic_string();
        std::vector<std::string>& incs = out[rel];
        std::ifstream in(e.path());
        std::string line;
        while (std::getline(in, line)) {
            size_t at = line.find_first_not_of(" \t");
            if (at == std::string::npos || line.compare(at, 8, "#include") != 0) continue;
            size_t open = line.find('"', at);
            if (open == std::string::npos) continue;  // <system> headers
            size_t close = line.find('"', open + 1);
            incs.push_back(line.substr(open + 1, close - open - 1));
        }
    }
    return out;
}

// The header an include names: a path under src/ (the project includes by
// that path, or by a bare name beside the including file at the top).
std::string resolved(const std::string& file, const std::string& inc) {
    if (inc.find('/') != std::string::npos) return inc;
    std::string g = group_of(file);
    return g.empty() ? inc : g + "/" + inc;
}

}  // namespace

TEST(Layers, EveryIncludeIsOneTheTableAllows) {
    layers l = read_readme();
    ASSERT_GE(l.order.size(), 8u) << "the README's table of folders was not found";
    std::map<std::string, std::vector<std::string>> files = read_includes();
    ASSERT_FALSE(files.empty());
    std::set<std::pair<std::string, std::string>> used;
    for (const auto& f : files) {
        const std::string from = group_of(f.first);
        ASSERT_TRUE(std::find(l.order.begin(), l.order.end(), from) != l.order.end())
            << "src/" << from << "/ is not in the README's table of folders";
        for (const std::string& inc : f.second) {
            std::string header = resolved(f.first, inc);
            // A header the build makes (draw/sheetrows.h) stands in the build's made/.
            EXPECT_TRUE(files.count(header) || fs::exists(fs::path(COTA_MADE_DIR) / header))
                << f.first << " includes \"" << inc << "\", which is not in src/";
            std::string to = group_of(header);
            if (to == from || l.everything.count(from) || l.may[from].count(to)) continue;
            if (l.upward.count({f.first, header})) {
                used.insert({f.first, header});
                continue;
            }
            ADD_FAILURE() << f.first << " includes " << header << ": the README's table does not let src/"
                          << from << "/ include src/" << to << "/";
        }
    }
    for (const auto& u : l.upward)
        EXPECT_TRUE(used.count(u)) << "the README names " << u.first << " -> " << u.second
                                   << " as an include back up, but there is no such include (or it is allowed)";
}

TEST(Layers, EachFolderIncludesOnlyFoldersBelowIt) {
    // The table may only let a folder include those before it: an arrow back
    // up is one named include, never a whole folder.
    layers l = read_readme();
    for (size_t i = 0; i < l.order.size(); i++)
        for (const std::string& to : l.may[l.order[i]]) {
            auto at = std::find(l.order.begin(), l.order.end(), to);
            ASSERT_TRUE(at != l.order.end()) << "src/" << to << "/ is not in the table";
            EXPECT_LT(static_cast<size_t>(at - l.order.begin()), i)
                << "src/" << l.order[i] << "/ may include src/" << to << "/, which stands above it";
        }
}

TEST(Layers, OnlyThePlatformFolderAsksWhetherItIsTheBrowserBuild) {
    const fs::path src = fs::path(source_dir()) / "src";
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), src).generic_string();
        if (group_of(rel) == "platform") continue;
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); n++)
            EXPECT_EQ(line.find("__EMSCRIPTEN__"), std::string::npos) << rel << ":" << n << ": belongs in src/platform/";
    }
}

TEST(Layers, NoHeadersIncludeEachOtherInALoop) {
    std::map<std::string, std::vector<std::string>> files = read_includes();
    // Depth-first, colouring each file: 1 on the path, 2 done.
    std::map<std::string, int> colour;
    std::vector<std::string> path;
    std::string loop;
    std::function<void(const std::string&)> visit = [&](const std::string& f) {
        colour[f] = 1;
        path.push_back(f);
        for (const std::string& inc : files[f]) {
            std::string h = resolved(f, inc);
            if (!files.count(h) || !loop.empty()) continue;
            if (colour[h] == 1) {
                auto start = std::find(path.begin(), path.end(), h);
                for (auto p = start; p != path.end(); ++p) loop += *p + " -> ";
                loop += h;
            } else if (colour[h] == 0) {
                visit(h);
            }
        }
        path.pop_back();
        colour[f] = 2;
    };
    for (const auto& f : files)
        if (colour[f.first] == 0) visit(f.first);
    EXPECT_EQ(loop, "");
}
