// The title scene: name entry.
#pragma once
#include <string>

namespace titlemenu {
void reset();  // pushes TITLE and a fade-in
int step(const std::string& key);
void callback_start();
}  // namespace titlemenu
