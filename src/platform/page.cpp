#include "platform/page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <cstdlib>

namespace {
int asked_to_end = 0;
}

// The page's routines are on Module once page.js set them up; under node
// (the test programs) there are none.
EM_JS(int, cota_page_present, (), { return Module.cotaPage ? 1 : 0; });
// The C++ caller is suspended until the page's promise resolves, which lets the browser handle its
// events meanwhile.
EM_ASYNC_JS(void, cota_page_sleep, (int ms), { await Module.cotaPage.sleep(ms); });
EM_JS(void, cota_page_tell, (const char* what, const char* text),
      { Module.cotaPage.tell(UTF8ToString(what), UTF8ToString(text)); });
// The page's answer, in memory the caller frees.
EM_JS(char*, cota_page_ask, (const char* what, const char* text), {
    const line = Module.cotaPage.ask(UTF8ToString(what), UTF8ToString(text));
    const size = lengthBytesUTF8(line) + 1;
    const out = _malloc(size);
    stringToUTF8(line, out, size);
    return out;
});

namespace {
// Copies the answer into a string before freeing the script's allocation.
std::string ask(const char* what, const std::string& text) {
    char* answer = cota_page_ask(what, text.c_str());
    std::string out = answer;
    std::free(answer);
    return out;
}
}  // namespace

// SDL's output node calls the device it was made for with each buffer it
// wants, and closing the device leaves that call in place: a buffer asked
// for after the next game opened its own device went to the freed one.
EM_JS(void, cota_audio_node_quiet, (), {
    const audio = Module.SDL2 && Module.SDL2.audio;
    if (!audio || !audio.scriptProcessorNode) return;
    audio.scriptProcessorNode.onaudioprocess = null;
    audio.scriptProcessorNode.disconnect();
});

// The page's "end this game": a replay was asked for, or Play.
extern "C" EMSCRIPTEN_KEEPALIVE void cota_page_end() { asked_to_end = 1; }

namespace page {

int present() { return cota_page_present(); }

int sleep(int ms) {
    if (!present()) return 0;
    cota_page_sleep(ms);
    return 1;
}

void top_scene(int scene) {
    // Starts at -1 so that scene 0 is also told the first time.
    static int told = -1;
    if (scene == told || !present()) return;
    told = scene;
    cota_page_tell("scene", std::to_string(scene).c_str());
}

void log_line(const std::string& text) {
    if (present()) cota_page_tell("log", text.c_str());
}

// Only changes are sent, and the first text compared against is "", so an empty label at the start
// is not told. log_line has no such test: the same line twice is told twice.
void label(const std::string& text) {
    static std::string told;
    if (text == told || !present()) return;
    told = text;
    cota_page_tell("label", text.c_str());
}

int ending() { return asked_to_end; }

std::vector<std::string> next_arguments() {
    asked_to_end = 0;
    std::vector<std::string> out;
    if (!present()) return out;
    std::string all = ask("next", "");
    // One argument per line, and an empty answer gives none. The <= lets a final newline yield one
    // more, empty argument: "a\n" gives "a" and "".
    for (size_t at = 0; !all.empty() && at <= all.size();) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        out.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

std::string shown_path(const std::string& path) { return present() ? ask("shown", path) : path; }

void ended(int status) {
    if (present()) cota_page_tell("ended", std::to_string(status).c_str());
}
void audio_closing() { cota_audio_node_quiet(); }

}  // namespace page

#else

namespace page {

int present() { return 0; }
int sleep(int) { return 0; }
void top_scene(int) {}
void log_line(const std::string&) {}
void label(const std::string&) {}
int ending() { return 0; }
std::vector<std::string> next_arguments() { return {}; }
std::string shown_path(const std::string& path) { return path; }
void ended(int) {}
void audio_closing() {}

}  // namespace page

#endif
