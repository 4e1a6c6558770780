// A POST to a board server, the one request the game makes: on the desktop
// through cpp-httplib, in the browser through the page's fetch, which the
// game waits for as it waits in its sleeps.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace boardpost {

using fields = std::vector<std::pair<std::string, std::string>>;

// What came back: the status and the body, or status 0 and why the server
// could not be reached ("Connection", "timed out").
struct reply {
    int status = 0;
    std::string body, error;
};

// POSTs `body` as `type` with `headers` to `path` on `host`
// ("http://HOST:PORT" or "https://..."), each step (connecting, sending,
// the answer) given at most `seconds`; redirects are not followed.
reply post(const std::string& host, const std::string& path, const fields& headers, const std::string& body,
           const char* type, int seconds);

}  // namespace boardpost
