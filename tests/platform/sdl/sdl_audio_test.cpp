// The speaker: a square wave of the asked frequency, silence at 0, and no failure without a sound device.
#include <vector>

#include "sdl_fixture.h"

namespace {
// Sign changes of one second of samples: two per period.
int EdgesInOneSecond(int hz, int rate) {
    std::vector<int16_t> samples(rate);
    double phase = 0;
    // Two buffers, as the callback sees them, so the wave must run on across calls.
    FillSquareWave(samples.data(), rate / 2, hz, rate, phase);
    FillSquareWave(samples.data() + rate / 2, rate - rate / 2, hz, rate, phase);
    int edges = 0;
    for (int i = 1; i < rate; ++i) {
        EXPECT_TRUE(samples[i] == SpeakerAmplitude || samples[i] == -SpeakerAmplitude) << i;
        if (samples[i] != samples[i - 1]) ++edges;
    }
    return edges;
}
}  // namespace

TEST(SdlSpeaker, SquareWaveHasTheAskedFrequency) {
    struct Case {
        int Hz, Rate;
    };
    for (Case c : {Case{100, 44100}, Case{100, 48000}, Case{440, 44100}, Case{1000, 22050}}) {
        int edges = EdgesInOneSecond(c.Hz, c.Rate);
        EXPECT_NEAR(edges, 2 * c.Hz, 1) << c.Hz << " Hz at " << c.Rate;
    }
    std::vector<int16_t> silence(64, 7);
    double phase = 0.25;
    FillSquareWave(silence.data(), 64, 0, 44100, phase);
    EXPECT_EQ(silence, std::vector<int16_t>(64, 0));
}

TEST_F(SdlBackendTest, ToneOnAndOffNeverFails) {
    BackendTone(100);
    BackendDelay(25);
    BackendTone(0);
    BackendTone(0);
    BackendDelay(5);
    SUCCEED();
}

TEST(SdlSpeakerWithoutDevice, ToneIsSilentAndNothingFails) {
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    BackendTone(100);
    BackendDelay(10);
    BackendTone(0);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}
