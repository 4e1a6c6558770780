// The game's sound effects: each one a row of synthesiser settings in the
// manner of sfxr (a wave, a pitch and its slide, an envelope), turned into
// samples when the sound starts. No sample file comes with the game.
#pragma once
#include <cstdint>
#include <vector>

namespace sfx {

enum EFFECT {
    HIT,      // a blow struck
    HURT,     // a blow taken
    KILL,     // a monster slain
    LEVEL,    // a level gained
    CHEST,    // a chest opened
    LIGHT,    // a brazier lit
    REST,     // a rest at a lit brazier
    CARD,     // a card taken
    SPADE,    // the four suits' spells
    HEART,
    CLUB,
    DIAMOND,
    LADDER,   // down the ladder
    DEATH,    // the player's death
    VICTORY,  // the Ash Tyrant slain
    TICK,     // a menu's pointer or choice
    EFFECT_COUNT
};

enum WAVE { SQUARE, SAW, TRIANGLE, SINE, NOISE };

struct params {
    const char* name;
    WAVE wave;
    float pitch;    // Hz at the start
    float slide;    // octaves a second the pitch moves (negative: down)
    float attack;   // seconds of the rise
    float sustain;  // seconds at full level
    float decay;    // seconds of the fall to silence
    float punch;    // extra level at the start of the sustain, fading through it (0 to 1)
    float duty;     // the square's share of high (0.5 even)
    float step;     // the pitch is multiplied by `leap` every `step` seconds (0: never)
    float leap;
    float level;    // 0 to 1
};

extern const params TABLE[EFFECT_COUNT];

// The samples of `p` at `rate` per second, mono, full scale; the same
// samples every time (the noise has a fixed seed of its own, so the game's
// random numbers are never touched).
std::vector<int16_t> make(const params& p, int rate);

}  // namespace sfx
