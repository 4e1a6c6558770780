// STUB
#include "mainloop.h"
int run_game(int, char**) { return 1; } int loopt() { return 0; } std::string getkey() { return ""; }
std::string keytoken(int) { return ""; } void draw_scenes() {} void step_scene(const std::string&) {}
