// A sealed day's floors as the server hands them to its worker on the
// command line: "DUNGEON:CLOCK,DUNGEON:CLOCK,..." from floor 2 on, each the
// floor's own seed and its first clock seed.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace floorlist {

using floors = std::vector<std::pair<unsigned, unsigned>>;

std::string text(const floors& f);
// False, *out empty, for a malformed text.
bool parse(const std::string& text, floors* out);

}  // namespace floorlist
