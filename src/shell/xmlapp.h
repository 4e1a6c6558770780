// The application file app.xml: screen size and the images to load. Read once
// at start-up; the parsed document is not kept.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace xmlapp {

extern int width;   // logical screen size, 1..4096 after a good read, else 0
extern int height;
extern std::vector<std::pair<std::string, std::string>> images;  // (name, path), names and paths unique

// Reads the base path's "app.xml"; 0 when valid, 1 after printing one reason
// (a file that is not regular, over 1 MB or nested over 64 deep is refused
// before parsing). Called once, by game::init.
int loadapp();

}  // namespace xmlapp
