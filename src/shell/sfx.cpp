/*
 * Turns a row of settings into 16-bit samples in one pass, with no state kept between calls. For
 * each sample `make` works out the pitch, advances a phase that runs from 0 up to 1, reads the
 * wave at that phase and scales it by the envelope and level. The rows of TABLE stand in the order
 * of EFFECT, so an effect's number is its index.
 */
#include "shell/sfx.h"

#include <cmath>

namespace sfx {

// Short and soft: a hit must not hide the next one, and the tick is barely
// there. Pitches in Hz, times in seconds.
const params TABLE[EFFECT_COUNT] = {
    // name      wave      pitch  slide  attack sustain decay  punch duty  step  leap  level
    {"hit",      NOISE,    900,   -3.0f, 0.000f, 0.020f, 0.090f, 0.5f, 0.5f, 0.00f, 1.00f, 0.55f},
    {"hurt",     SQUARE,   220,   -2.5f, 0.000f, 0.040f, 0.120f, 0.3f, 0.3f, 0.00f, 1.00f, 0.45f},
    {"kill",     NOISE,    500,   -1.5f, 0.000f, 0.060f, 0.260f, 0.6f, 0.5f, 0.00f, 1.00f, 0.60f},
    {"level",    SQUARE,   440,    0.0f, 0.000f, 0.260f, 0.200f, 0.2f, 0.5f, 0.08f, 1.26f, 0.40f},
    {"chest",    SQUARE,   660,    0.5f, 0.000f, 0.060f, 0.160f, 0.3f, 0.4f, 0.05f, 1.33f, 0.40f},
    {"light",    NOISE,    180,    2.0f, 0.060f, 0.100f, 0.300f, 0.0f, 0.5f, 0.00f, 1.00f, 0.50f},
    {"rest",     SINE,     392,   -0.3f, 0.080f, 0.250f, 0.450f, 0.0f, 0.5f, 0.20f, 0.75f, 0.55f},
    {"card",     TRIANGLE, 880,    0.0f, 0.000f, 0.050f, 0.120f, 0.2f, 0.5f, 0.05f, 1.50f, 0.55f},
    {"spade",    SAW,      220,    3.0f, 0.010f, 0.080f, 0.140f, 0.0f, 0.5f, 0.00f, 1.00f, 0.35f},
    {"heart",    SINE,     523,    0.0f, 0.010f, 0.150f, 0.200f, 0.0f, 0.5f, 0.08f, 1.26f, 0.55f},
    {"club",     NOISE,    300,   -1.0f, 0.010f, 0.120f, 0.250f, 0.4f, 0.5f, 0.00f, 1.00f, 0.55f},
    {"diamond",  SQUARE,   990,   -1.5f, 0.000f, 0.080f, 0.150f, 0.3f, 0.2f, 0.00f, 1.00f, 0.35f},
    {"ladder",   SQUARE,   392,   -0.5f, 0.000f, 0.240f, 0.150f, 0.0f, 0.5f, 0.08f, 0.84f, 0.35f},
    {"death",    SAW,      220,   -1.2f, 0.000f, 0.500f, 0.500f, 0.2f, 0.5f, 0.00f, 1.00f, 0.45f},
    {"victory",  SQUARE,   523,    0.0f, 0.000f, 0.600f, 0.400f, 0.2f, 0.5f, 0.12f, 1.26f, 0.40f},
    {"tick",     SQUARE,  1200,    0.0f, 0.000f, 0.006f, 0.018f, 0.0f, 0.5f, 0.00f, 1.00f, 0.20f},
};

std::vector<int16_t> make(const params& p, int rate) {
    const float total = p.attack + p.sustain + p.decay;
    // "hit" lasts 0.11 s, about 4851 samples at 44100 a second; a rate or length of zero or less
    // gives an empty vector.
    const int n = rate > 0 && total > 0 ? static_cast<int>(total * static_cast<float>(rate)) : 0;
    std::vector<int16_t> out(n > 0 ? n : 0);
    float phase = 0, pitch = p.pitch, next_step = p.step;
    float noise = 0;
    uint32_t seed = 0x2545F491u;
    for (int i = 0; i < n; i++) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        // "level" starts at 440 Hz, leaps to about 554 at 0.08 s and to about 698 at 0.16 s.
        if (p.step > 0 && t >= next_step) {
            pitch *= p.leap;
            next_step += p.step;
        }
        // The slide is worked out from the start, not added up: "hit" falls from 900 Hz to about
        // 716 by its end.
        float hz = pitch * std::pow(2.0f, p.slide * t);
        if (hz < 20) hz = 20;
        float before = phase;
        phase += hz / static_cast<float>(rate);
        phase -= std::floor(phase);
        float v = 0;
        switch (p.wave) {
            case SQUARE: v = phase < p.duty ? 1.0f : -1.0f; break;
            case SAW: v = 2 * phase - 1; break;
            case TRIANGLE: v = phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase; break;
            case SINE: v = std::sin(6.2831853f * phase); break;
            case NOISE:
                // A new random level every half period, as sfxr does.
                if (phase < before || (before < 0.5f && phase >= 0.5f)) {
                    seed = seed * 1664525u + 1013904223u;
                    // The top 24 bits, which a float holds exactly, become a level from -1 to just
                    // under 1.
                    noise = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
                }
                v = noise;
                break;
        }
        // A stage of zero length is never entered, so its division by zero cannot happen.
        float env;
        if (t < p.attack)
            env = t / p.attack;
        else if (t < p.attack + p.sustain)
            env = 1 + p.punch * (1 - (t - p.attack) / p.sustain);
        else
            env = 1 - (t - p.attack - p.sustain) / p.decay;
        if (env < 0) env = 0;
        // Dividing by the punch's peak keeps the loudest sample at `level`: "hit" starts at 1.5 *
        // 0.55 / 1.5 = 0.55 of full scale.
        float s = v * env * p.level * 32767.0f / (1 + p.punch);
        out[i] = static_cast<int16_t>(s > 32767 ? 32767 : s < -32767 ? -32767 : s);
    }
    return out;
}

}  // namespace sfx
