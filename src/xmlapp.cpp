// STUB
#include "xmlapp.h"
#include <tinyxml.h>
namespace xmlapp {
int width = 0, height = 0; std::vector<std::pair<std::string, std::string>> images, appdata;
TiXmlDocument xmldoc; TiXmlElement* app = nullptr;
int loadapp() { return 1; } std::string get_base_path() { return ""; } std::string base_path_of(const std::string&) { return ""; }
int loadfile(const std::string&, const std::string&) { return 1; }
int get_screen() { return 1; } int get_images() { return 1; } int get_appdata() { return 0; }
int getint(const char*, int*) { return 0; } std::string tostring(const char*) { return ""; }
}
