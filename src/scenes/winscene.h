// The victory scene.
#pragma once
#include "base/userinput.h"

namespace winscene {
void reset();  // pushes WINSCENE and a fade-in
// Step routine: "^ret" fades out back to the title; always 0.
int step(const userinput& in);
}  // namespace winscene
