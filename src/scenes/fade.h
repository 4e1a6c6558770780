// Fades to and from black, and the white flash of a rest.
#pragma once
#include <string>

namespace fadeblack {
extern int fadeval;  // 0 clear .. 255 black
extern int mdir;     // +1 to black, -1 from black
extern int speed;    // 8
extern void (*callback)();
// dir -1 fades in from black, 1 fades out and then runs callback (may be null).
void reset(int dir, void (*callback)());
int step(const std::string& key);
void draw();
}  // namespace fadeblack

namespace fadewhite {
extern int fadeval;  // 0 .. 160
extern int mdir;
extern int speed;    // 4
void reset();
int step(const std::string& key);
void draw();
}  // namespace fadewhite
