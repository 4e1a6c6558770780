// Writes the page's keys.js, the keys the page keeps from the browser, from
// the key table: pagekeys OUT.js
#include <fstream>
#include <iostream>

#include "pagekeys.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: pagekeys OUT.js" << std::endl;
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << pagekeys::script();
    out.close();
    if (!out) {
        std::cerr << "pagekeys: cannot write " << argv[1] << std::endl;
        return 1;
    }
    return 0;
}
