/*
 * Reads the application file into the module's variables: the screen size, the image list and the
 * text data. loadfile() resets everything, parses the document, then runs the three section
 * readers in turn and stops at the first that fails. Those readers use app without checking it, so
 * they need a document whose root was found.
 */
#include "xmlapp.h"

#include <tinyxml.h>

#include <iostream>
#include <sstream>

#include "game.h"

namespace xmlapp {

int width = 0;
int height = 0;
std::vector<std::pair<std::string, std::string>> images;
std::vector<std::pair<std::string, std::string>> appdata;
TiXmlDocument xmldoc;
// Points into xmldoc, which owns the node; it is valid until the document is cleared or loaded
// again.
TiXmlElement* app = nullptr;

namespace {
std::string base;  // prefix of every image path of the file being read
}

int loadapp() {
    std::string b = get_base_path();
    return loadfile(b + "app.xml", b);
}

std::string get_base_path() { return base_path_of(game::get_bin_path()); }

std::string base_path_of(const std::string& bin_path) {
    // Without a slash there is no directory to take, and the empty prefix leaves paths relative to
    // the working directory.
    size_t slash = bin_path.rfind('/');
    if (slash == std::string::npos) return "";
    // The slash is kept so that names can be appended directly. "/opt/g/bin/play" gives
    // "/opt/g/bin/", and dropping the last four characters leaves "/opt/g/".
    std::string dir = bin_path.substr(0, slash + 1);
    // An installed game keeps its data beside bin/, not in it.
    if (dir.size() >= 5 && dir.compare(dir.size() - 5, 5, "/bin/") == 0) dir.erase(dir.size() - 4);
    return dir;
}

int loadfile(const std::string& path, const std::string& base_path) {
    width = 0;
    height = 0;
    images.clear();
    appdata.clear();
    // Nulled before xmldoc.Clear() deletes the node it points at, so a failed load leaves no
    // dangling pointer.
    app = nullptr;
    base = base_path;
    xmldoc.Clear();
    xmldoc.ClearError();
    if (!xmldoc.LoadFile(path)) {
        std::cerr << "error loading app.xml file: " << xmldoc.ErrorDesc() << "\n";
        return 1;
    }
    app = xmldoc.FirstChildElement("app");
    if (!app) {
        std::cerr << "error: missing XML root: app\n";
        return 1;
    }
    // A failure here keeps what was already read, so the lists are complete only when 0 is
    // returned.
    if (get_screen() != 0) return 1;
    if (get_images() != 0) return 1;
    if (get_appdata() != 0) return 1;
    return 0;
}

int get_screen() {
    TiXmlElement* screen = app->FirstChildElement("screen");
    if (!screen) {
        std::cerr << "error: missing XML tag: [app > screen]\n";
        return 1;
    }
    width = getint(screen->Attribute("width"), nullptr);
    height = getint(screen->Attribute("height"), nullptr);
    // A missing or non-numeric attribute comes back from getint() as 0 and is refused here too.
    if (width <= 0 || height <= 0) {
        std::cerr << "error: in XML tag [app > screen]\n"
                  << "\tscreen tag must have 'width' & 'height' attributes\n";
        return 1;
    }
    std::cout << "width: " << width << ", height: " << height << std::endl;
    return 0;
}

int get_images() {
    for (TiXmlElement* img = app->FirstChildElement("img"); img; img = img->NextSiblingElement("img")) {
        std::string src = tostring(img->Attribute("src"));
        if (src.empty()) {
            std::cerr << "error: image tag must have attribute src\n";
            return 1;
        }
        std::string name = tostring(img->Attribute("name"));
        if (name.empty()) name = src;
        std::string path = base + src;
        // A clash in either the name or the path ends the load; entries added before it stay in
        // the list.
        for (const auto& known : images) {
            if (known.first == name || known.second == path) {
                std::cerr << "error: image 'src' (and 'name', if included) attributes must be unique\n";
                return 1;
            }
        }
        images.emplace_back(name, path);
    }
    std::cout << "loaded image data: " << images.size() << " entries" << std::endl;
    return 0;
}

int get_appdata() {
    for (TiXmlElement* data = app->FirstChildElement("data"); data;
         data = data->NextSiblingElement("data")) {
        std::string group = tostring(data->Attribute("name"));
        // The group name is repeated for each d element, so two of them give two pairs in file
        // order. A missing name or text becomes an empty string, not an error.
        for (TiXmlElement* d = data->FirstChildElement("d"); d; d = d->NextSiblingElement("d"))
            appdata.emplace_back(group, tostring(d->GetText()));
    }
    std::cout << "loaded appdata: " << appdata.size() << " entries" << std::endl;
    return 0;
}

int getint(const char* text, int* failed) {
    if (!text) {
        if (failed) *failed = 1;
        return 0;
    }
    std::istringstream in(text);
    int value = 0;
    in >> value;  // "320px" reads 320; no leading number reads 0
    // failed may be null; it tells a real "0" from text such as "abc", which also returns 0.
    if (failed) *failed = in.fail() ? 1 : 0;
    return value;
}

std::string tostring(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace xmlapp
