// STUB
#include "get_bin_path.h"
namespace game { std::string get_bin_path() { return ""; } }
