// The victory scene.
#pragma once
#include "input/userinput.h"

namespace winscene {
void reset();  // pushes WINSCENE and a fade-in
// Step routine: "^ret" fades out back to the title; always 0.
int step(const userinput& in);
}  // namespace winscene
