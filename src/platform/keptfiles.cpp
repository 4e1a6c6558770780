#include "platform/keptfiles.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace keptfiles {

void written() {
#ifdef __EMSCRIPTEN__
    // The page's routine, when there is a page (the tests run under node).
    EM_ASM(if (Module.cotaSync) Module.cotaSync(););
#endif
}

}  // namespace keptfiles
