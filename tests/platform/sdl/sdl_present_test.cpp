// Presenting: a frame reaches the window only when pixels or palette changed, at most once per refresh,
// with the palette's 6-bit levels widened to 8 bits; the pointer drawn around a 2 ms wait is what shows.
// Only what changed is converted, and the window always ends up equal to a full conversion of the framebuffer,
// at every whole-number scale, with black bars around.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "platform/text.h"

#include "sdl_fixture.h"

namespace {
uint32_t Presents() { return SdlPresent.FramesPresented; }

// Long enough for a comparison to come due, also while nobody touches anything.
void WaitARefresh() { BackendDelay(std::max(SdlWindow.FrameIntervalMs, QuietCheckIntervalMs) + 5); }

// The colour the window surface holds at a surface position, as 0xRRGGBB.
uint32_t SurfacePixel(SDL_Surface* s, int x, int y) {
    uint32_t value = 0;
    std::memcpy(&value, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}

// The colour shown for a screen pixel: the top-left of its scaled block in the window.
uint32_t WindowPixel(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(SdlWindow.Window);
    WindowLayout layout = LayoutFor(s->w, s->h);
    return SurfacePixel(s, layout.OffsetX + x * layout.Scale, layout.OffsetY + y * layout.Scale);
}

uint32_t Rgb(const PaletteEntry& e) {
    auto level = [](uint8_t v) { return uint32_t{v} * 255 / 63; };
    return level(e.R) << 16 | level(e.G) << 8 | level(e.B);
}

// Every pixel of the window surface against the framebuffer converted in full; answers the mismatches.
std::string CompareWindowWithFramebuffer() {
    SDL_Surface* s = SDL_GetWindowSurface(SdlWindow.Window);
    const WindowLayout layout = LayoutFor(s->w, s->h);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            int sx = x - layout.OffsetX, sy = y - layout.OffsetY;
            bool inside = sx >= 0 && sy >= 0 && sx < ScreenWidth * layout.Scale && sy < ScreenHeight * layout.Scale;
            uint32_t want = inside ? Rgb(Palette[Pixels[sy / layout.Scale][sx / layout.Scale]]) : 0;
            if (SurfacePixel(s, x, y) == want) continue;
            if (wrong++ == 0) first = "first at window " + std::to_string(x) + "," + std::to_string(y);
        }
    return wrong == 0 ? "" : std::to_string(wrong) + " pixels differ, " + first;
}

void ResizeWindow(int w, int h) {
    SDL_SetWindowSize(SdlWindow.Window, w, h);
    BackendDelay(0);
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

TEST_F(SdlBackendTest, TheWindowAlwaysEqualsAFullConversionAtEveryScale) {
    struct Case {
        int W, H;
    };
    // Scale 1 and 2, exact and with bars on either side.
    const Case sizes[] = {{800, 600}, {1600, 1200}, {1700, 1250}, {1000, 700}, {1601, 1900}};
    std::mt19937 random(12);
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (const Case& size : sizes) {
        ResizeWindow(size.W, size.H);
        for (int round = 0; round < 40; ++round) {
            SetColor(any(0, 255));
            SetWriteMode(any(0, 1) ? XorPut : CopyPut);
            SetLineThickness(any(0, 1) ? 3 : 1);
            SetViewPort(0, 0, ScreenWidth - 1, ScreenHeight - 1, true);
            switch (any(0, 5)) {
                case 0: DrawLine(any(-20, 820), any(-20, 620), any(-20, 820), any(-20, 620)); break;
                case 1: SetFillStyleSolid(any(0, 255)), FillBar(any(-20, 820), any(-20, 620), any(-20, 820), any(-20, 620)); break;
                case 2: XorCross(any(0, 799), any(0, 599)); break;
                case 3: SetTextJustify(CenterText, VCenterText), OutTextXY(any(0, 799), any(0, 599), "Velmora"); break;
                case 4: SetPalette(any(0, 255), any(0, 63), any(0, 63), any(0, 63)); break;
                case 5: SetViewPort(any(0, 400), any(0, 300), any(400, 799), any(300, 599), true), DrawRectangle(-5, -5, 50, 40); break;
            }
            // Often several changes land in one frame, sometimes one.
            if (any(0, 2) == 0) WaitARefresh();
        }
        WaitARefresh();
        EXPECT_EQ(CompareWindowWithFramebuffer(), "") << size.W << "x" << size.H;
    }
}

TEST_F(SdlBackendTest, AMovingPointerConvertsOnlyTheRowsAroundIt) {
    SDL_SetWindowSize(SdlWindow.Window, 1600, 1200);
    WaitARefresh();
    for (int step = 0; step < 6; ++step) {
        const uint64_t before = SdlPresent.PixelsConverted;
        XorCross(300 + 7 * step, 200 + 3 * step);
        WaitARefresh();
        XorCross(300 + 7 * step, 200 + 3 * step);
        // The cross is 9x9; the old and the new one together span at most 16x12 here.
        EXPECT_LE(SdlPresent.PixelsConverted - before, 16u * 12u) << "step " << step;
        EXPECT_EQ(WindowPixel(300 + 7 * step, 200 + 3 * step), 0xFFFFFFu);
    }
    WaitARefresh();
    EXPECT_EQ(CompareWindowWithFramebuffer(), "");
}

TEST_F(SdlBackendTest, FullScreenAndBackKeepsTheWholePicture) {
    FillBar(0, 0, 799, 599);
    SetFillStyleSolid(4);
    FillBar(0, 0, 9, 9);
    WaitARefresh();
    for (int toggle = 0; toggle < 2; ++toggle) {
        PushKeyDown(SDLK_F11, SDL_SCANCODE_F11);
        WaitARefresh();
        EXPECT_EQ(SdlWindow.FullScreen, toggle == 0);
        EXPECT_EQ(CompareWindowWithFramebuffer(), "") << "toggle " << toggle;
    }
}

// Without a window manager a full-screen request changes nothing on the display server while SDL believes the
// window took the desktop's size: the picture goes where the window really is, and so do the clicks.
TEST_F(SdlBackendTest, AFullScreenRequestNobodyHonouredKeepsThePictureInTheWindow) {
    SetFillStyleSolid(2);
    FillBar(0, 0, 799, 599);
    SetFillStyleSolid(4);
    FillBar(0, 0, 9, 9);
    PushKeyDown(SDLK_F11, SDL_SCANCODE_F11);
    WaitARefresh();
    SDL_Surface* s = SDL_GetWindowSurface(SdlWindow.Window);
    ASSERT_GT(s->w, ScreenWidth) << "the dummy display is larger than the picture";
    SdlWindow.RealW = ScreenWidth, SdlWindow.RealH = ScreenHeight;  // what the display server says
    SdlPresent.NeedsRepaint = true;
    WaitARefresh();
    EXPECT_EQ(SurfacePixel(s, 0, 0), Rgb(Palette[4]));
    EXPECT_EQ(SurfacePixel(s, 10, 10), Rgb(Palette[2]));
    EXPECT_EQ(SurfacePixel(s, 799, 599), Rgb(Palette[2]));
    PushClick(5, 7);
    BackendPollMouse();
    EXPECT_EQ(MouseDriver.LastPressX, 5);
    EXPECT_EQ(MouseDriver.LastPressY, 7);
}

TEST_F(SdlBackendTest, AShortWaitLastsUntilTheNextEventWhileTheMouseMoves) {
    NoteInput();
    SdlWindow.FrameIntervalMs = 1000;  // a long refresh, so only the event can end the wait in time
    BackendDelay(0);
    uint32_t start = SDL_GetTicks();
    BackendDelay(0);
    EXPECT_LT(SDL_GetTicks() - start, 500u) << "a zero wait only serves events";
    std::thread person([] {
        SDL_Delay(30);
        PushMotion(123, 45);
    });
    start = SDL_GetTicks();
    BackendDelay(2);
    const uint32_t waited = SDL_GetTicks() - start;
    person.join();
    EXPECT_GE(waited, 2u);
    EXPECT_LT(waited, 500u) << "the motion ends the wait";
    EXPECT_EQ(MouseDriver.X, 123) << "and is taken in before the wait returns";
    EXPECT_EQ(MouseDriver.Y, 45);
}
