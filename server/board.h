// The board server: its HTTP API and page over the storage and the workers.
#pragma once
#include "serveropts.h"

namespace board {

// True for a handle: 1 to 16 of a-z 0-9 _ -.
bool good_handle(const std::string& handle);
// True for a key: 64 lower-case hex digits.
bool good_key(const std::string& key);

// Opens the storage, listens and serves until SIGTERM or SIGINT: 0 then; 1
// when it cannot start (one line on standard error said why).
int run(const serveropts::settings& s);

}  // namespace board
