#include <SDL.h>
#include "mainloop.h"
#include "restart.h"

// With SDL's header included this becomes SDL_main where the platform needs it.
int main(int argc, char* argv[]) {
#ifdef __EMSCRIPTEN__
    return restart::in_page(argc, argv);
#else
    return run_game(argc, argv);
#endif
}
