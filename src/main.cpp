#include <SDL.h>
#include "mainloop.h"
#include "platform/page.h"
#include "restart.h"

// With SDL's header included this becomes SDL_main where the platform needs it.
// In the browser's page the games follow one another; elsewhere there is one.
int main(int argc, char* argv[]) { return page::present() ? restart::in_page(argc, argv) : run_game(argc, argv); }
