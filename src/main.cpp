#include <SDL.h>
#include "mainloop.h"

// With SDL's header included this becomes SDL_main where the platform needs it.
int main(int argc, char* argv[]) { return run_game(argc, argv); }
