// The table of keys (base/keylist.h) is the one the game reads, and the
// README's and the manual page's keys are its keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/keymap.h"
#include "shell/options.h"
#include "support.h"

namespace {

struct key {
    int sym;
    std::string name, token;
    int command;
    std::string help;
};

std::vector<key> rows() {
    using namespace keymap;
    std::vector<key> out;
#define TOKEN_KEY(sym, name, token, help) out.push_back({sym, name, token, NONE, help});
#define COMMAND_KEY(sym, name, command, help) out.push_back({sym, name, "", command, help});
#include "base/keylist.h"
#undef COMMAND_KEY
#undef TOKEN_KEY
    return out;
}

std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

bool arrow(const std::string& name) { return name == "Right" || name == "Left" || name == "Up" || name == "Down"; }

TEST(KeyList, EachRowGivesItsTokenOrItsCommandAndNothingElse) {
    for (const key& k : rows()) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(keytoken(k.sym), k.token) << k.name;
        testing::internal::GetCapturedStdout();  // a command key's "k" line
        EXPECT_EQ(keymap::command(k.sym), k.command) << k.name;
        EXPECT_TRUE(k.token.empty() != (k.command == keymap::NONE)) << k.name << ": a token or a command";
        if (k.help.empty()) continue;
        const std::string line = "  " + k.name + std::string(15 - k.name.size(), ' ') + k.help + "\n";
        EXPECT_NE(options::help_text().find(line), std::string::npos) << k.name;
    }
}

TEST(KeyList, TheReadmeAndTheManualNameEveryKey) {
    const std::string readme = read(source_dir() + "/README.md");
    const std::string manual = read(source_dir() + "/docs/man/cota.6.scd");
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(manual.empty());
    std::vector<key> all = rows();
    for (size_t i = 0; i < all.size(); i++) {
        const key& k = all[i];
        // Delete is another Backspace: the key named first for a token.
        bool alias = false;
        for (size_t j = 0; j < i; j++) alias = alias || (!k.token.empty() && all[j].token == k.token);
        if (alias) continue;
        std::string row = arrow(k.name) ? "| arrow keys |" : "| " + k.name + " |";
        EXPECT_NE(readme.find("\n" + row), std::string::npos) << "the README's table of keys has no row " << row;
        if (arrow(k.name)) continue;  // "the arrow keys" in the manual's words
        EXPECT_NE(manual.find("*" + k.name + "*"), std::string::npos) << "the manual page never names " << k.name;
    }
}

// The key as the page's script names it (KeyboardEvent.key).
std::string browser_name(const std::string& name) { return arrow(name) ? "Arrow" + name : name; }

TEST(KeyList, ThePageKeepsEveryKeyFromTheBrowserAndItsHelpNamesIt) {
    const std::string page = read(source_dir() + "/web/page.js");
    const std::string help = read(source_dir() + "/web/help.html");
    size_t at = page.find("const GAME_KEYS = new Set([");
    ASSERT_NE(at, std::string::npos) << "web/page.js has no GAME_KEYS";
    const std::string held = page.substr(at, page.find("]);", at) - at);
    std::vector<key> all = rows();
    for (size_t i = 0; i < all.size(); i++) {
        const key& k = all[i];
        // A canvas does nothing with Return or Delete, and Escape stays the
        // browser's (it leaves fullscreen); every other key would scroll,
        // move the focus, go back or open the browser's own help or tools.
        if (k.name != "Return" && k.name != "Delete" && k.name != "Escape") {
            EXPECT_NE(held.find("'" + browser_name(k.name) + "'"), std::string::npos)
                << "GAME_KEYS in web/page.js does not keep " << browser_name(k.name) << " from the browser";
        }
        if (k.name == "Delete") continue;  // Backspace's twin
        std::string cell = arrow(k.name) ? "<tr><td>arrow keys</td>" : "<tr><td><kbd>" + k.name + "</kbd></td>";
        EXPECT_NE(help.find(cell), std::string::npos) << "web/help.html has no row " << cell;
    }
}

}  // namespace
