/*
 * Sends one POST and waits for its answer, with one body of post for the browser and one for the
 * desktop. Both report alike: a status and body when the server answered, even with an error
 * status such as 404, or status 0 and a reason when no answer came. The browser half passes
 * headers as JSON text and gets the reply text back in allocated memory.
 */
#include "platform/boardpost.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#else
#include <httplib.h>
#endif

namespace boardpost {

#ifdef __EMSCRIPTEN__
namespace {
// The page's fetch: the status, or 0 with the reason in the text. (The
// preprocessor reads this body: its strings are in double quotes.)
EM_ASYNC_JS(char*, board_fetch, (const char* url, const char* headers, const char* body, int length, int seconds,
                                 int* status), {
    let text = "";
    try {
        // One timer covers the whole exchange here; it is cleared only after the body has been
        // read.
        const stop = new AbortController();
        const timer = setTimeout(() => stop.abort(), seconds * 1000);
        const res = await fetch(UTF8ToString(url), {
            method: "POST", headers: JSON.parse(UTF8ToString(headers)), signal: stop.signal,
            body: HEAPU8.slice(body, body + length), credentials: "same-origin", redirect: "error"});
        text = await res.text();
        clearTimeout(timer);
        // HEAP32 is indexed in four-byte words, hence the shift. Stored after the text arrived, so
        // a failure while reading the body still ends as status 0.
        HEAP32[status >> 2] = res.status;
    } catch (e) {
        text = e && e.name === "AbortError" ? "timed out" : String(e && e.message || e);
        HEAP32[status >> 2] = 0;
    }
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
}  // namespace

reply post(const std::string& host, const std::string& path, const fields& headers, const std::string& body,
           const char* type, int seconds) {
    nlohmann::json h = nlohmann::json::object();
    h["Content-Type"] = type;
    // Added after the type, so a "Content-Type" among the headers replaces it; a repeated name
    // keeps its last value.
    for (const auto& kv : headers) h[kv.first] = kv.second;
    int status = 0;
    // The temporary strings live until this whole statement ends, which is after the awaited fetch
    // has finished.
    char* text = board_fetch((host + path).c_str(), h.dump().c_str(), body.data(), static_cast<int>(body.size()),
                             seconds, &status);
    reply out;
    out.status = status;
    (status ? out.body : out.error) = text ? text : "";
    // The script allocated the text with _malloc; it was copied into the reply above.
    std::free(text);
    return out;
}
#else
reply post(const std::string& host, const std::string& path, const fields& headers, const std::string& body,
           const char* type, int seconds) {
    httplib::Client c(host);
    c.set_connection_timeout(seconds, 0);
    c.set_read_timeout(seconds, 0);
    c.set_write_timeout(seconds, 0);
    c.set_keep_alive(false);
    c.set_follow_location(false);
    c.enable_server_certificate_verification(true);
    httplib::Headers h(headers.begin(), headers.end());
    httplib::Result res = c.Post(path.c_str(), h, body, type);
    reply out;
    if (!res) {
        out.error = httplib::to_string(res.error());
        return out;
    }
    out.status = res->status;
    out.body = res->body;
    return out;
}
#endif

}  // namespace boardpost
