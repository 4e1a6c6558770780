// Helpers shared by the tests.
#pragma once
#include <string>

// Directory holding app.xml and the built images.
std::string data_dir();
// The project's source directory (for fixtures under tests/data).
std::string source_dir();
// The build's bin/ directory (cota, cota-map, imagegen).
std::string bin_dir();
// Runs `command` through the shell; its standard output, and its exit status
// in *status when given.
std::string run_command(const std::string& command, int* status = nullptr);

// Empties the world as a fresh program has it: no map, fog, monsters,
// effects, numbers or log; a default player; the move counter at 0 and the
// first floor; the scene stack holding only the game scene.
void clear_world();
