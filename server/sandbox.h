// What a verifying worker may still do once it holds its input: compute,
// take memory, write its answer and end. Anything else (opening a file or a
// socket, starting a program) fails.
#pragma once

namespace sandbox {

// Installs the filter for the rest of the process: 0, or 1 when the system
// has none (the process limits still hold).
int close_off();

}  // namespace sandbox
