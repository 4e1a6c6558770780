// The victory scene.
#pragma once
#include <string>

namespace winscene {
void reset();  // pushes WINSCENE and a fade-in
int step(const std::string& key);
void callback_title();
}  // namespace winscene
