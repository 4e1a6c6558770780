// The application file app.xml: screen size, images, text data groups.
#pragma once
#include <string>
#include <utility>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace xmlapp {

extern int width;
extern int height;
extern std::vector<std::pair<std::string, std::string>> images;   // (name, path)
extern std::vector<std::pair<std::string, std::string>> appdata;  // (group, text)
extern TiXmlDocument xmldoc;
extern TiXmlElement* app;

// Reads base path + "app.xml"; 0 when valid, 1 after printing the reason.
int loadapp();
// Where app.xml is looked for: the executable's directory, or its parent when
// that directory is "bin"; ends in "/" or is empty.
std::string get_base_path();
// The base-path rule on a given executable path.
std::string base_path_of(const std::string& bin_path);
// Reads the file at `path` (base path used for the image paths); as loadapp.
int loadfile(const std::string& path, const std::string& base);

int get_screen();
int get_images();
int get_appdata();
int getint(const char* text, int* failed);
std::string tostring(const char* text);

}  // namespace xmlapp
