// Text that comes from files and the command line: shown safely in a
// message, and read as a number only when it is one.
#pragma once
#include <string>

namespace filetext {

// The text with line ends, tabs and other control bytes escaped ("\n", "\t",
// "\x1b"), so a message stays one line and sends the terminal no commands.
// Bytes of 128 and up are kept, so UTF-8 names stay readable.
std::string printable(const std::string& text);
// A decimal number, optionally negative, with nothing around it (no spaces,
// no "+"), from lo to hi: true and *out set; false and *out untouched.
bool whole_number(const std::string& text, long lo, long hi, int* out);

}  // namespace filetext
