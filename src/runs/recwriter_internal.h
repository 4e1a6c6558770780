// What only the recording writer and its tests see.
#pragma once

namespace recwriter {

// The lock call, ::flock; the tests put one in its place that fails as a
// file system without locks does.
extern int (*lock_call)(int fd, int operation);

}  // namespace recwriter
