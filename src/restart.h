// The game started again in the same program, as a new program would start:
// the browser page's game never ends, its title comes back instead.
#pragma once

namespace restart {

// Every module's state as a program that just started has it.
void fresh();
// The page's program: games one after another, each with the command line
// the page gives (the title, or a replay it asked for), until one fails to
// start; that one's status.
int in_page(int argc, char** argv);

}  // namespace restart
