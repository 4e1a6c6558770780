// Helpers shared by the tests.
#pragma once
#include <string>
#include <vector>

// Directory holding app.xml and the built images.
std::string data_dir();
// The project's source directory (for fixtures under tests/data).
std::string source_dir();
// The build's bin/ directory (cota, cota-map, imagegen).
std::string bin_dir();
// The whole file at `path`; "" when it cannot be read.
std::string read_file(const std::string& path);
// Runs `command` through the shell; its standard output, and its exit status
// in *status when given.
std::string run_command(const std::string& command, int* status = nullptr);

// Puts every module's state back as a fresh program has it, each module by
// its own reset: world, player, counters, log colour, scene stack (empty),
// deck, card reward, chooser, fades, help, history, best runs, the frame's
// input and the quit answer, settings, camera and animation clock, logical
// screen size, generator and its random sequence, the current run and any
// replay (files off). What a fixture owns (renderer, textures, font) is left.
void reset_game_state();

// The rows of a room w by h: floor cells, walls all round.
std::vector<std::string> walled_room(int w, int h);
// The map becomes `rows`, the fog map its size with every cell `fog`.
void set_map(const std::vector<std::string>& rows, char fog);
