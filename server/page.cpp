/*
 * Builds the board's page as one string. board() writes the fixed head and the introduction, then
 * appends one table() for today and one for yesterday; table() turns each run into a row and sends
 * its texts through escape(). Nothing is kept between calls, and rows come out in the order of the
 * vectors handed in, so the ranking must be done before.
 */
#include "page.h"

namespace page {

std::string escape(const std::string& text) {
    std::string out;
    // Works byte by byte: the bytes of a multi-byte UTF-8 character are all above 127, match no
    // case and pass unchanged. Escaping a text twice would double its ampersands, so each text
    // goes through once, where it enters the page.
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

namespace {

std::string table(const std::string& title, const std::string& date, const std::vector<store::run>& runs, bool site) {
    std::string out = "<h2>" + escape(title) + " <small>" + escape(date) + "</small></h2>\n";
    if (runs.empty()) return out + "<p>No runs yet.</p>\n";
    out += "<table>\n<tr><th>#</th><th>Handle</th><th>Outcome</th><th>Floor</th><th>Level</th><th>Moves</th>"
           "<th>When (UTC)</th><th>Recording</th></tr>\n";
    // Counts ranked rows alone: a fresh run shows "new" and leaves the number as it is. Two
    // ordinary runs and a fresh one read 1, 2, new.
    int rank = 0;
    for (const store::run& r : runs) {
        std::string id = std::to_string(r.id);
        std::string rec = "/api/runs/" + id + ".rec";
        std::string place = r.fresh ? "new" : std::to_string(++rank);
        // A run still "stopped" on floor 3 reads "playing, floor 3"; other outcomes are shown as
        // stored. The offline note is appended after this choice, so it can follow either form.
        std::string outcome = r.outcome == "stopped" ? "playing, floor " + std::to_string(r.floor) : r.outcome;
        if (r.offline) outcome += ", played offline";
        out += "<tr><td>" + place + "</td><td>" + escape(r.handle) + "</td><td>" + escape(outcome) + "</td><td>" +
               std::to_string(r.floor) + "</td><td>" + std::to_string(r.level) +
               "</td><td>" + std::to_string(r.moves) + "</td><td>" + escape(r.when) + "</td><td><a href=\"" + rec +
               "\">" + id + ".rec</a>";
        // The /play/ links depend on the browser build being served, while the recording's own
        // link is there in either case.
        if (site) out += " <a href=\"/play/?replay=" + id + "\">replay</a>";
        // No end line yet: the run is being played (or its game was killed).
        if (site && r.outcome == "stopped") out += " <a href=\"/play/?watch=" + id + "\">watch</a>";
        out += "</td></tr>\n";
    }
    return out + "</table>\n";
}

}  // namespace

std::string board(const std::string& today, const std::vector<store::run>& today_runs, const std::string& yesterday,
                  const std::vector<store::run>& yesterday_runs, bool site) {
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Crypt of the Ash Tyrant – today's run</title>\n<style>\n"
        "body{background:#111;color:#ddd;font-family:monospace;margin:1em auto;max-width:60em;padding:0 1em}\n"
        "table{border-collapse:collapse}td,th{padding:.2em .6em;text-align:left}th{color:#fa6}\n"
        "tr:nth-child(even){background:#1c1c1c}a{color:#8cf}small{color:#888}\n"
        "</style>\n</head>\n<body>\n<h1>Crypt of the Ash Tyrant – today's run</h1>\n"
        "<p>Every run here was replayed move by move before it was ranked. Wins rank first, by fewest moves, "
        "then every other run by deepest floor, then highest level, then fewest moves. Runs played offline "
        "come after those, and runs of handles made that day (new) last. ";
    out += site ? "<a href=\"/play/\">Play today's run in the browser</a>, or "
                : "Play today's run with ";
    out += "<code>cota --daily --server ADDRESS</code>; <code>cota --replay FILE</code> replays a recording.</p>\n";
    out += table("Today", today, today_runs, site);
    out += table("Yesterday", yesterday, yesterday_runs, site);
    return out + "</body>\n</html>\n";
}

}  // namespace page
