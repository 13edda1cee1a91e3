// sdl_audio.cpp — the speaker: a square wave at any frequency through an SDL audio callback.
// The device opens at the first tone and closes after a while of silence, because an open device keeps
// the sound system busy even when paused. Without an audio device every tone is silent and nothing fails.
#include <atomic>

#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"

namespace {
constexpr uint32_t CloseAfterSilenceMs = 3000;

struct SpeakerState {
    SDL_AudioDeviceID Device = 0;
    bool Unavailable = false;
    int SampleRate = 44100;
    double Phase = 0;  // 0..1 through one period; touched by the audio thread only
    uint32_t SilentSinceMs = 0;
};
SpeakerState Speaker;
std::atomic<int> ToneHz{0};

void FeedSpeaker(void*, Uint8* stream, int bytes) {
    FillSquareWave(reinterpret_cast<int16_t*>(stream), bytes / static_cast<int>(sizeof(int16_t)), ToneHz.load(),
                   Speaker.SampleRate, Speaker.Phase);
}

bool OpenSpeaker() {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = FeedSpeaker;
    SDL_AudioSpec have{};
    Speaker.Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (Speaker.Device == 0) return false;
    Speaker.SampleRate = have.freq > 0 ? have.freq : 44100;
    return true;
}
}  // namespace

void FillSquareWave(int16_t* out, int count, int hz, int sampleRate, double& phase) {
    double step = hz > 0 && sampleRate > 0 ? static_cast<double>(hz) / sampleRate : 0;
    for (int i = 0; i < count; ++i) {
        out[i] = hz > 0 ? (phase < 0.5 ? SpeakerAmplitude : -SpeakerAmplitude) : 0;
        phase += step;
        if (phase >= 1) phase -= static_cast<int>(phase);
    }
}

void BackendTone(int hz) {
    if (hz <= 0) {
        ToneHz = 0;
        if (Speaker.Device) SDL_PauseAudioDevice(Speaker.Device, 1);
        Speaker.SilentSinceMs = SDL_GetTicks();
        return;
    }
    if (!Speaker.Device && !Speaker.Unavailable) Speaker.Unavailable = !OpenSpeaker();
    if (!Speaker.Device) return;
    ToneHz = hz;
    SDL_PauseAudioDevice(Speaker.Device, 0);
}

void ServeAudio() {
    if (Speaker.Device && ToneHz == 0 && SDL_GetTicks() - Speaker.SilentSinceMs > CloseAfterSilenceMs) CloseAudio();
}

void CloseAudio() {
    if (Speaker.Device) SDL_CloseAudioDevice(Speaker.Device);
    Speaker.Device = 0;
    Speaker.Phase = 0;
}
