// The mouse as the program sees it through the driver's services: positions in 800×600 whatever the
// window's size, left presses counted with the latest one's position, limits set in either order.
#include <algorithm>

#include "sdl_fixture.h"

namespace {
// Tests the mouse driver through its register interface: events are pushed into SDL, Service
// passes a service number in AX, and the registers it returns hold the answer. Service 3 gives
// position and held buttons, 5 and 6 count presses and releases, 7 and 8 set the limits across and
// down, and 0x11 reads the wheel. The tests ask 3 before 5 or 6, so that the pushed events have
// been taken in when the counts are read.
MouseRegisters Service(int16_t ax, int16_t bx = 0, int16_t cx = 0, int16_t dx = 0) {
    MouseRegisters r{ax, bx, cx, dx};
    MouseInterrupt(r);
    return r;
}

// The poll lets the backend take in the new size before events are pushed. The checks matter
// because the callers' expected positions hold only at exactly this size.
void ResizeWindow(int w, int h) {
    SDL_SetWindowSize(SdlWindow.Window, w, h);
    BackendPollMouse();
    int gotW = 0, gotH = 0;
    SDL_GetWindowSize(SdlWindow.Window, &gotW, &gotH);
    ASSERT_EQ(gotW, w);
    ASSERT_EQ(gotH, h);
}
}  // namespace

TEST_F(SdlBackendTest, LeftPressesAreCountedWithTheLatestPosition) {
    PushMotion(100, 100);
    PushClick(200, 150);
    PushClick(300, 250);
    PushButton(true, SDL_BUTTON_RIGHT, 400, 400);
    PushButton(true, SDL_BUTTON_MIDDLE, 410, 410);
    PushMotion(500, 520);

    MouseRegisters state = Service(3);
    EXPECT_EQ(state.CX, 500);
    EXPECT_EQ(state.DX, 520);
    EXPECT_EQ(state.BX, 2 | 4);  // right and middle held, left released

    MouseRegisters press = Service(5, 0);
    // Two clicks were made, and the position is that of the second press, not the pointer's
    // current 500, 520.
    EXPECT_EQ(press.BX, 2);
    EXPECT_EQ(press.CX, 300);
    EXPECT_EQ(press.DX, 250);
    // Reading the count also clears it.
    EXPECT_EQ(Service(5, 0).BX, 0);

    // Right and middle buttons never count as presses.
    PushButton(false, SDL_BUTTON_RIGHT, 500, 520);
    PushButton(false, SDL_BUTTON_MIDDLE, 500, 520);
    PushButton(true, SDL_BUTTON_RIGHT, 10, 10);
    EXPECT_EQ(Service(3).BX, 2);
    EXPECT_EQ(Service(5, 0).BX, 0);
}

TEST_F(SdlBackendTest, PressesMadeDuringAWaitAreKeptForTheNextQuery) {
    PushClick(640, 480);
    // Both this wait and the key read below take events in, and neither may swallow the click.
    BackendDelay(5);
    PushText("x");
    EXPECT_EQ(ReadKey(), 'x');
    Service(3);
    MouseRegisters press = Service(5, 0);
    EXPECT_EQ(press.BX, 1);
    EXPECT_EQ(press.CX, 640);
    EXPECT_EQ(press.DX, 480);
}

TEST_F(SdlBackendTest, LimitsHoldInEitherOrder) {
    struct Case {
        int16_t X1, Y1, X2, Y2;
        int EventX, EventY, WantX, WantY;
    };
    const Case cases[] = {
        {0, 0, 799, 599, -50, 900, 0, 599},
        {799, 599, 0, 0, -50, 900, 0, 599},
        {799, 599, 0, 0, 1000, -5, 799, 0},
        {104, 53, 403, 97, 0, 0, 104, 53},
        {403, 97, 104, 53, 0, 0, 104, 53},
        {403, 97, 104, 53, 700, 500, 403, 97},
        {403, 97, 104, 53, 250, 60, 250, 60},
    };
    for (const Case& c : cases) {
        // The smaller limit goes in CX and the larger in DX, so 403 and 104 are set as 104 to 403.
        // Both axes are set again for each case because limits stay in force until replaced.
        Service(7, 0, std::min(c.X1, c.X2), std::max(c.X1, c.X2));
        Service(8, 0, std::min(c.Y1, c.Y2), std::max(c.Y1, c.Y2));
        PushMotion(c.EventX, c.EventY);
        MouseRegisters state = Service(3);
        EXPECT_EQ(state.CX, c.WantX) << c.X1 << "," << c.Y1 << "," << c.X2 << "," << c.Y2;
        EXPECT_EQ(state.DX, c.WantY) << c.X1 << "," << c.Y1 << "," << c.X2 << "," << c.Y2;
        // A press outside the limits is reported inside them.
        PushClick(c.EventX, c.EventY);
        Service(3);
        MouseRegisters press = Service(5, 0);
        EXPECT_EQ(press.CX, c.WantX);
        EXPECT_EQ(press.DX, c.WantY);
    }
}

TEST_F(SdlBackendTest, WindowPositionsMapToTheScreenWhateverTheWindowSize) {
    struct Case {
        int WindowW, WindowH, EventX, EventY, WantX, WantY;
    };
    // The picture is scaled by a whole number and centred. At 1700x1200 the scale is 2 and the
    // side bars are (1700 - 1600) / 2 = 50 wide, so x = 1000 maps to (1000 - 50) / 2 = 475, and
    // 1690 maps to 820, which is held at 799.
    const Case cases[] = {
        {1600, 1200, 1000, 600, 500, 300},  // twice the size
        {1600, 1200, 1599, 1199, 799, 599},
        {1600, 1200, 0, 0, 0, 0},
        {1700, 1200, 50, 0, 0, 0},  // 50-pixel bars left and right
        {1700, 1200, 1000, 600, 475, 300},
        {1700, 1200, 10, 600, 0, 300},      // in the left bar: the nearest screen column
        {1700, 1200, 1690, 600, 799, 300},  // in the right bar
        {800, 600, 123, 456, 123, 456},
    };
    for (const Case& c : cases) {
        ResizeWindow(c.WindowW, c.WindowH);
        PushMotion(c.EventX, c.EventY);
        MouseRegisters state = Service(3);
        EXPECT_EQ(state.CX, c.WantX) << c.WindowW << "x" << c.WindowH << " at " << c.EventX << "," << c.EventY;
        EXPECT_EQ(state.DX, c.WantY) << c.WindowW << "x" << c.WindowH << " at " << c.EventX << "," << c.EventY;
        PushClick(c.EventX, c.EventY);
        Service(3);
        MouseRegisters press = Service(5, 0);
        EXPECT_EQ(press.BX, 1);
        EXPECT_EQ(press.CX, c.WantX);
        EXPECT_EQ(press.DX, c.WantY);
    }
}

TEST_F(SdlBackendTest, AHeldButtonIsSeenHeldAndItsReleaseWhereThePointerWas) {
    ResizeWindow(1600, 1200);
    PushButton(true, SDL_BUTTON_LEFT, 400, 300);
    PushMotion(600, 500);
    MouseRegisters state = Service(3);
    EXPECT_EQ(state.BX & 1, 1) << "held";
    EXPECT_EQ(state.DX, 250);
    EXPECT_EQ(Service(6, 0).BX, 0) << "not released yet";
    PushMotion(640, 520);
    PushButton(false, SDL_BUTTON_LEFT, 640, 520);
    state = Service(3);
    EXPECT_EQ(state.BX & 1, 0);
    MouseRegisters release = Service(6, 0);
    EXPECT_EQ(release.BX, 1);
    // The window is at twice the size, so the release at 640, 520 is reported as 320, 260.
    EXPECT_EQ(release.CX, 320);
    EXPECT_EQ(release.DX, 260);
    EXPECT_EQ(Service(5, 0).BX, 1) << "one press, counted as before";
}

TEST_F(SdlBackendTest, WheelNotchesReachTheDriverAwayFromTheUserWithShiftApart) {
    ResizeWindow(1600, 1200);
    PushWheel(1000, 600, 2);
    PushWheel(1000, 600, 1, true);  // "natural" scrolling: SDL reports it negated and says so
    PushWheel(1000, 600, -1);
    // Wheel events carry no modifier state, so these notches must be taken in before Shift is set,
    // and the next one before it is cleared.
    BackendPollMouse();
    SDL_SetModState(KMOD_LSHIFT);
    PushWheel(400, 200, -1);
    BackendPollMouse();
    SDL_SetModState(KMOD_NONE);
    MouseRegisters wheel = Service(0x11);
    // 2 + 1 - 1 = 2: the flipped event carries -1 but counts as one notch away from the user. The
    // notch made with Shift is kept apart in BX.
    EXPECT_EQ(wheel.AX, 2);
    EXPECT_EQ(wheel.BX, -1);
    EXPECT_EQ(wheel.CX, 200) << "where the latest notch happened, in screen coordinates";
    EXPECT_EQ(wheel.DX, 100);
    EXPECT_EQ(Service(0x11).AX, 0);
}

TEST_F(SdlBackendTest, ClosingTheWindowEndsTheProgramWithCodeZero) {
    // The block runs in a child process, so the exit expected during BackendDelay does not end the
    // test program. If the delay returned instead, the test would fail.
    EXPECT_EXIT(
        {
            SDL_Event e{};
            e.window.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            e.window.windowID = WindowId();
            SDL_PushEvent(&e);
            BackendDelay(10);
        },
        ::testing::ExitedWithCode(0), "");
}
