// Where the program is when there is no program file to ask.
#pragma once

namespace packedpath {

// The program's path in the browser build, which has no executable file and
// packs its data under /cota/: "/cota/bin/cota". Null on the desktop, where
// the running program's own file says where it is.
const char* bin_path();

}  // namespace packedpath
