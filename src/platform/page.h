// The word between the game and the page around it in a browser; on the
// desktop every routine does nothing (and page::sleep says so).
#pragma once
#include <string>
#include <vector>

namespace page {

// 1 when the game runs in the page (not on the desktop, not under node).
int present();
// Sleeps up to `ms` or until the page sees an input event, whichever comes
// first: 1 when it slept (the page's event may be in SDL's queue now), 0 when
// there is no page to sleep in, and the caller waits its own way.
int sleep(int ms);
// The scene now on top, told to the page when it changes (its touch bar
// follows it).
void top_scene(int scene);
// A new line of the combat log, and the label of what the pointer rests on
// ("" for none), for the page's live region that a screen reader speaks.
void log_line(const std::string& text);
void label(const std::string& text);
// 1 once the page asked the game to end (a replay to start, the title to come
// back); cleared when the next game starts.
int ending();
// The command line of the next game in the page: none for the title, or the
// replay the page asked for.
std::vector<std::string> next_arguments();
// A file's path as the lines about its problems name it (standard error, the
// help's Problems): the settings the page made from its address are "page
// address" there.
std::string shown_path(const std::string& path);
// The game ended with `status`; the page is told (a replay's buttons).
void ended(int status);
// Just before the sound device closes: in the browser its output node stops
// calling into it, so that no buffer asked for later reaches a freed device.
void audio_closing();

}  // namespace page
