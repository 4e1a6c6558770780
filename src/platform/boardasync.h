// A POST to a board that play does not wait for: one at a time, begun now
// and its answer taken later, on a thread of its own on the desktop and by
// the page's fetch in the browser. Only the request runs apart; its answer
// is taken on the game's one thread.
#pragma once
#include "platform/boardpost.h"

namespace boardasync {

// Begins the POST (as boardpost::post takes it): 0; 1 when one is under way
// already (nothing begun).
int begin(const std::string& host, const std::string& path, const boardpost::fields& headers,
          const std::string& body, const char* type, int seconds);
// 1 with *out once the request under way has its answer (it is then over);
// 0 while it is still under way or when none is.
int take(boardpost::reply* out);
// 1 while a request is under way.
int busy();
// Forgets the request under way: its answer, when it comes, is dropped.
void drop();

}  // namespace boardasync
