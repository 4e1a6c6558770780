// Standard error kept quiet while a library that prints complaints of its
// own is called.
#pragma once

namespace quietstderr {

// Points standard error at /dev/null, after what was already written there
// is flushed; gives what `end` needs to put it back, -1 when nothing was
// changed (the browser build, whose standard error is the page's console,
// is never redirected).
int begin();
// Gives standard error back its file; does nothing for -1.
void end(int saved);

}  // namespace quietstderr
