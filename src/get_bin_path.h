// The running executable's own path; declared in game.h as game::get_bin_path.
#pragma once
#include "game.h"
