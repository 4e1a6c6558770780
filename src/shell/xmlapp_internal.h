// The application-file reader's inner parts, for its tests, fuzzer and benchmarks.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace xmlapp {

constexpr long MAX_FILE_BYTES = 1 << 20;
constexpr int MAX_DEPTH = 64;     // the XML library's parser recurses once per level
constexpr int MAX_SCREEN = 4096;  // in either direction

// (group, text) of every <d> of every <data>; read and counted, the game uses none.
extern std::vector<std::pair<std::string, std::string>> appdata;

// Where app.xml is looked for: the executable's directory, or its parent when
// that directory is "bin"; ends in "/" or is empty.
std::string get_base_path();
// The base-path rule on a given executable path; "" when it holds no "/".
std::string base_path_of(const std::string& bin_path);
// Reads the file at `path`, `base` prefixed to every image path; as loadapp.
int loadfile(const std::string& path, const std::string& base);
// The deepest element nesting of an XML text as the XML library would parse
// it (0 for none); counting stops once it passes `limit`, returning limit + 1.
int nesting_depth(const std::string& text, int limit);
// The int at the start of `text` ("320px" gives 320); 0 and *failed = 1 for
// null or no number, INT_MAX / INT_MIN and *failed = 1 past the int range.
int getint(const char* text, int* failed);
std::string tostring(const char* text);  // "" for null

}  // namespace xmlapp
