// The key lines of the F1 pages, made from the key table (base/keylist.h).
#pragma once
#include <string>
#include <vector>

namespace keylines {

// The page of scene `kind` (a scene::SCENETYPE): its keytable::PAGE bit, or
// ON_NO_SCENE for a scene whose keys the help does not show.
unsigned page_of(int kind);

// The keys' lines of page `page` (keytable::PAGE bits), in the order of the
// table: its LINEs in one column, each wrapped under its text where it would
// be longer than `columns`, and its SAYs.
std::vector<std::string> body(unsigned page, int columns);

// The page's foot lines, in the order of their numbers; a key with a second
// text has it while `alternative(sym)` says so.
std::vector<std::string> foot(unsigned page, bool (*alternative)(int sym));

}  // namespace keylines
