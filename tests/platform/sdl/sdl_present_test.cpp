// Presenting: a frame reaches the window only when pixels or palette changed, at most once per refresh,
// with the palette's 6-bit levels widened to 8 bits; the pointer drawn around a 2 ms wait is what shows.
#include <algorithm>
#include <cstring>
#include <thread>

#include "sdl_fixture.h"

namespace {
uint32_t Presents() { return SdlPresent.FramesPresented; }

// Long enough for a comparison to come due, also while nobody touches anything.
void WaitARefresh() { BackendDelay(std::max(SdlWindow.FrameIntervalMs, QuietCheckIntervalMs) + 5); }

uint32_t WindowPixel(int x, int y) {
    SDL_Rect r{x, y, 1, 1};
    uint32_t argb = 0;
    EXPECT_EQ(SDL_RenderReadPixels(SdlWindow.Renderer, &r, SDL_PIXELFORMAT_ARGB8888, &argb, 4), 0) << SDL_GetError();
    return argb & 0xFFFFFF;
}

void XorCross(int x, int y) {
    for (int d = -4; d <= 4; ++d) {
        PlotPixel(x + d, y + d, 15, XorPut);
        if (d != 0) PlotPixel(x + d, y - d, 15, XorPut);
    }
}
}  // namespace

TEST_F(SdlBackendTest, FramesArePresentedOnlyWhenThePictureChanged) {
    WaitARefresh();
    EXPECT_EQ(Presents(), 1u);
    WaitARefresh();
    EXPECT_EQ(Presents(), 1u) << "nothing changed";

    PlotPixel(10, 10, 15, CopyPut);
    WaitARefresh();
    EXPECT_EQ(Presents(), 2u);
    EXPECT_EQ(WindowPixel(10, 10), 0xFFFFFFu);
    EXPECT_EQ(WindowPixel(11, 10), 0x000000u);

    // Drawn and erased again: the version moved, the picture did not.
    XorCross(400, 300);
    XorCross(400, 300);
    WaitARefresh();
    EXPECT_EQ(Presents(), 2u) << "same picture";

    SetPalette(15, 63, 21, 0);
    WaitARefresh();
    EXPECT_EQ(Presents(), 3u) << "palette change recolours";
    EXPECT_EQ(WindowPixel(10, 10), 0xFF5500u);
    SetPalette(15, 63, 21, 0);
    WaitARefresh();
    EXPECT_EQ(Presents(), 3u) << "same palette";
}

TEST_F(SdlBackendTest, PresentsNeverOutrunTheRefresh) {
    WaitARefresh();
    uint32_t before = Presents();
    uint32_t start = SDL_GetTicks();
    for (int i = 0; i < 60; ++i) {
        PushMotion(i, 0);
        PlotPixel(i, 0, 15, CopyPut);
        BackendDelay(1);
    }
    uint32_t elapsed = SDL_GetTicks() - start;
    uint32_t presents = Presents() - before;
    EXPECT_GE(presents, 1u);
    EXPECT_LE(presents, elapsed / SdlWindow.FrameIntervalMs + 1) << elapsed << " ms";
}

TEST_F(SdlBackendTest, AQuietScreenIsComparedSeldomUntilInputArrives) {
    WaitARefresh();
    SdlPresent.LastInputMs = SDL_GetTicks() - QuietAfterMs;  // as after a second of nobody touching anything
    uint32_t before = Presents();
    uint32_t start = SDL_GetTicks();
    for (int i = 0; SDL_GetTicks() - start < 3 * QuietCheckIntervalMs; ++i) {
        PlotPixel(i % 800, 1, static_cast<uint8_t>(i), CopyPut);
        BackendDelay(1);
    }
    uint32_t quietPresents = Presents() - before;
    EXPECT_GE(quietPresents, 1u) << "changes still show while quiet";
    EXPECT_LE(quietPresents, (SDL_GetTicks() - start) / QuietCheckIntervalMs + 1);

    PushMotion(10, 10);
    BackendDelay(0);
    before = Presents();
    PlotPixel(0, 2, 15, CopyPut);
    BackendDelay(SdlWindow.FrameIntervalMs + 5);
    EXPECT_EQ(Presents(), before + 1) << "input brings back one comparison per refresh";
}

TEST_F(SdlBackendTest, ThePointerLoopShowsThePointerNotTheEmptyScreen) {
    WaitARefresh();
    // Steps as slow as a refresh while the mouse moves: every step has a frame due, and it must be the
    // one with the pointer.
    for (int step = 0; step < 8; ++step) {
        int x = 100 + 20 * step;
        uint32_t presented = Presents();
        PushMotion(x, 200);
        BackendPollMouse();
        XorCross(x, 200);
        BackendDelay(2);
        XorCross(x, 200);
        BackendPollMouse();
        ASSERT_EQ(Presents(), presented + 1) << "step " << step;
        ASSERT_EQ(SdlPresent.ShownPixels[200][x], 15) << "step " << step;
        SDL_Delay(SdlWindow.FrameIntervalMs + 2);
    }
}

TEST_F(SdlBackendTest, AKeyWaitPresentsAChangeThatWasNotYetDue) {
    WaitARefresh();
    PlotPixel(5, 5, 15, CopyPut);
    // As if a frame had just been checked: this change is not due yet when the key wait starts.
    SdlPresent.LastCheckMs = SDL_GetTicks();
    const uint32_t before = Presents();
    std::thread typist([] {
        SDL_Delay(3 * QuietCheckIntervalMs);
        PushText("q");
    });
    EXPECT_EQ(ReadKey(), 'q');
    typist.join();
    EXPECT_EQ(Presents(), before + 1);
}

TEST(SdlBackendOpen, WithoutADisplayItSaysSoInOneLine) {
    const char* saved = SDL_getenv("DISPLAY");
    std::string savedDisplay = saved ? saved : "";
    SDL_setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    std::string error;
    EXPECT_FALSE(BackendOpenDisplay(error));
    EXPECT_NE(error.find("display"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (saved) SDL_setenv("DISPLAY", savedDisplay.c_str(), 1);
}

TEST_F(SdlBackendTest, AStretchedQuietWaitKeepsEverythingThatArrives) {
    SdlPresent.LastInputMs = SDL_GetTicks() - QuietAfterMs;
    std::thread person([] {
        SDL_Delay(10);
        PushText("z");
        PushClick(320, 240);
    });
    uint32_t start = SDL_GetTicks();
    BackendDelay(2);
    person.join();
    EXPECT_GE(SDL_GetTicks() - start, 2u);
    BackendDelay(0);
    PushText("#");
    EXPECT_EQ(ReadKey(), 'z');
    EXPECT_EQ(ReadKey(), '#');
    MouseRegisters r{3, 0, 0, 0};
    MouseInterrupt(r);
    r = {5, 0, 0, 0};
    MouseInterrupt(r);
    EXPECT_EQ(r.BX, 1);
    EXPECT_EQ(r.CX, 320);
    EXPECT_EQ(r.DX, 240);
}
