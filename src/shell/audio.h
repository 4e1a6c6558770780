// The sound: one SDL audio device, the effects made once when it opens, and
// a small mixer that plays them over one another. Without a device the game
// is silent and nothing else changes.
#pragma once
#include <string>
#include "shell/sfx.h"

namespace audio {

constexpr int RATE = 22050;
constexpr int VOICES = 8;  // effects heard at once; the oldest gives way

// Opens the device at `volume` (0 to 10; 0 opens none). A device that cannot
// be opened is kept in problems, never printed: most machines without sound
// are not broken. 0 when the sound plays, else 1.
int open(int volume);
void close();
int is_open();  // 1 while a device is open

// F5: sound off and on; nothing is recorded of it.
void toggle_mute();
extern int muted;
// Nonzero while a replay seeks or a run is fast-forwarded: what is not shown
// is not heard either.
extern int hushed;

// Starts an effect unless muted, hushed or without a device.
void play(sfx::EFFECT e);
// Effects started since the device opened (the tests' ear).
int played();

// The line kept when the device would not open, "" otherwise.
const std::string& problem();

}  // namespace audio
