// cota-server: the board of today's run (see board.h).
#include "board.h"

int main(int argc, char** argv) {
    serveropts::settings s;
    int opt = serveropts::parse(argc, argv, &s);
    if (opt == 1) return 0;
    if (opt != 0) return opt;
    return board::run(s);
}
