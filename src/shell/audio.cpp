#include "shell/audio.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/page.h"
#include "platform/quietstderr.h"
#include "shell/problems.h"

namespace audio {

int muted = 0;
int hushed = 0;

namespace {

SDL_AudioDeviceID device = 0;
int gain = 0;  // out of 10
int started = 0;
std::string why;
std::vector<int16_t> sounds[sfx::EFFECT_COUNT];

struct voice {
    const std::vector<int16_t>* samples = nullptr;
    size_t at = 0;
};
voice voices[VOICES];
int next_voice = 0;

// SDL's audio thread: every voice summed, at the volume, clipped.
void SDLCALL mix(void*, Uint8* stream, int len) {
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    int n = len / static_cast<int>(sizeof(int16_t));
    for (int i = 0; i < n; i++) {
        int32_t sum = 0;
        for (voice& v : voices) {
            if (!v.samples || v.at >= v.samples->size()) continue;
            sum += (*v.samples)[v.at++];
        }
        // Volume 10 leaves room for two loud effects at once.
        sum = sum * gain / 14;
        out[i] = static_cast<int16_t>(sum > 32767 ? 32767 : sum < -32767 ? -32767 : sum);
    }
}

}  // namespace

namespace {

// SDL's device: the driver's own libraries (ALSA's among them) print lines of
// their own when a machine has no sound card; the game names that once in
// F1's Problems instead, so their lines stay off standard error.
SDL_AudioDeviceID open_device() {
    int saved = quietstderr::begin();
    SDL_AudioDeviceID id = 0;
    if (SDL_WasInit(SDL_INIT_AUDIO) || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want = {}, have = {};
        want.freq = RATE;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = mix;
        id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    quietstderr::end(saved);
    return id;
}

}  // namespace

int open(int volume) {
    close();
    why.clear();
    if (volume <= 0) return 1;
    device = open_device();
    if (device == 0) {
        why = std::string("no sound: ") + SDL_GetError();
        problems::keep(why);
        return 1;
    }
    gain = volume > 10 ? 10 : volume;
    for (int e = 0; e < sfx::EFFECT_COUNT; e++) sounds[e] = sfx::make(sfx::TABLE[e], RATE);
    SDL_PauseAudioDevice(device, 0);
    return 0;
}

void close() {
    if (device != 0) {
        page::audio_closing();
        SDL_CloseAudioDevice(device);
    }
    device = 0;
    for (voice& v : voices) v = voice();
    started = 0;
}

int is_open() { return device != 0; }

void toggle_mute() {
    muted = !muted;
    if (!device) return;
    // What plays stops with the sound.
    SDL_LockAudioDevice(device);
    for (voice& v : voices) v = voice();
    SDL_UnlockAudioDevice(device);
}

void play(sfx::EFFECT e) {
    if (!device || muted || hushed || e < 0 || e >= sfx::EFFECT_COUNT) return;
    SDL_LockAudioDevice(device);
    voices[next_voice].samples = &sounds[e];
    voices[next_voice].at = 0;
    next_voice = (next_voice + 1) % VOICES;
    SDL_UnlockAudioDevice(device);
    started++;
}

int played() { return started; }

const std::string& problem() { return why; }

}  // namespace audio
