// The entry point and the loop together, for the tests that play through
// both.
#pragma once
#include "loop.h"
#include "mainloop.h"
