// Plays a recording back. Version 1: the keys that type its name on the
// title, then its tokens on their frames of the run. Version 2: its tokens
// one at a time, each when the top scene next wants a key, and the check of
// every move against the recorded one. Its seeds go to whoever draws one.
#pragma once
#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>
#include "runs/recording.h"

namespace replayer {

// Takes `r` to play back and installs its seeds as the rules' seed source.
// A version-2 recording whose run was cut is played to its last whole move
// (recording::trim_to_whole_move). Its entries are kept as their lines
// (recording::load_lines reads them so), each read when the replay comes to
// it.
void start(recording::record r);  // kept, not copied, when moved in
int on();                            // 1 from start to reset
// A followed recording grew: `r` is the whole file read again. 0 when it
// starts with every line start took (those the cut took too) and the same
// header: the new lines are played on (a cut run again to its last whole
// move), every place and cursor still good; 0 too when nothing was added. 1
// when it is not the recording being played (another header, a line before
// its end changed or gone), or a version-1 one: nothing changes.
int extend(recording::record r);
// 1 when the recording taken holds the end of its run: died or won (a quit
// may be resumed).
int run_over();
int version();                       // the recording's version; 0 when off
// The recording taken by start, so cut, its entries in `lines`.
const recording::record& playing();
int trimmed();                       // the entries start cut away
size_t entry_count();                // the entries it kept

// Version 1.
// Before its run began, on the title holding `typed`: the token that types
// the recording's name a key at a time ("^bs" for a wrong letter), "^ret"
// once it is whole.
std::string typing(const std::string& typed);
// The token the recording holds for frame `frame` of its run, "" none. Called
// once a frame, frames rising.
std::string token(int frame);
// 1 when the recorded run was quit and frame `frame` has reached the quit.
int quit_by(int frame);
// 1 once every token was handed and `frame` reached the recording's last
// entry: a recording that was cut ran out there.
int ran_out(int frame);

// Version 2. Each result that is a move is the one the replay left the
// recorded run at; -1 while they agree.
// The next token for a scene that wants a key: *token set and -1; "" and -1
// once no token is left; the recorded move when the recording moved before
// its next token and the replay did not.
int next_token(std::string* token);
// After a step that changed the moves to `move`, with the rules' hash then.
int moved(int move, int floor, int level, uint32_t hash);
// The replayed run died or won at `move`: the recording must end so too.
int ended(const std::string& outcome, int move, uint32_t hash);
// 1 once every token and check was used; what is left is at most the end.
int used_up();
// The recorded end of a used-up recording: "quit" (then *hash its final
// hash), "died", "won", or "" when it was cut before its end.
std::string recorded_end(uint32_t* hash);

// Where a cursor over the recording's lines stands: the start of the next
// line it takes, that line's index among the entries, and how many entries
// lie up to the last line it took.
struct mark {
    size_t pos = 0, index = 0, used = 0;
};
// The place in the recording, to go back to it (a seek): the next item's,
// the next seed's and the next floor line's.
struct place {
    mark item, seed, floor;
};
place where();
void go_to(const place& p);
// How many of the recording's first entries (in file order) the replay has
// used: its tokens, seeds and checks so far.
size_t used_entries();
// Those entries.
std::vector<recording::entry> used_list();

// The most passes a replay of the recording taken by start can need while
// its run goes as recorded: a replay still going past it is stuck, not slow.
long long pass_bound();

unsigned next_seed();  // the recording's next seed; 0 once they ran out
// A sealed day's floor as the move being replayed was given it: 1 with its
// seeds; 0 when the recording has no floor line for it there.
int next_floor(int floor, unsigned* dungeon, unsigned* clock);
void reset();  // forgets the recording and uninstalls the seed source

}  // namespace replayer
