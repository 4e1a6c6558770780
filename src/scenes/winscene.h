// The victory scene.
#pragma once
#include <string>

namespace winscene {
void reset();  // pushes WINSCENE and a fade-in
// Step routine: "^ret" fades out back to the title; always 0.
int step(const std::string& key);
}  // namespace winscene
