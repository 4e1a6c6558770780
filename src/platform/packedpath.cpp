/*
 * Gives the browser build a fixed path and the desktop null.
 */
#include "platform/packedpath.h"

namespace packedpath {

const char* bin_path() {
#ifdef __EMSCRIPTEN__
    return "/cota/bin/cota";
#else
    return nullptr;
#endif
}

}  // namespace packedpath
