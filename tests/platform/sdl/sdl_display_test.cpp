#include <gtest/gtest.h>

#include <string>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/sdl/sdl_backend.h"

namespace {
struct DriverCase {
    const char* Driver;
    const char* Requested;  // SDL_VIDEODRIVER, nullptr when unset
    bool Invisible;
};

// Without a display SDL falls back to "offscreen" or "dummy"; only a user who named the driver wants that.
TEST(SdlDisplayDriver, DriversThatShowNothingCountAsNoDisplayUnlessNamed) {
    const DriverCase cases[] = {
        {"x11", nullptr, false},
        {"wayland", nullptr, false},
        {"KMSDRM", nullptr, false},
        {"offscreen", nullptr, true},
        {"dummy", nullptr, true},
        {"evdev", nullptr, true},
        {"dummy", "", true},
        {"dummy", "x11", true},
        {"offscreen", "offscreen", false},
        {"dummy", "DUMMY", false},
        {"dummy", "x11,dummy", false},
        {"dummy", "dummyx", true},
        {nullptr, nullptr, true},
    };
    for (const DriverCase& c : cases)
        EXPECT_EQ(IsInvisibleDriver(c.Driver, c.Requested), c.Invisible)
            << (c.Driver ? c.Driver : "(none)") << " with SDL_VIDEODRIVER=" << (c.Requested ? c.Requested : "(unset)");
}

// The command line's --scale and --fullscreen reach the window as it opens.
TEST(SdlDisplayRequest, ScaleAndFullScreenAreTakenWhenTheWindowOpens) {
    RequestedDisplay = DisplayRequest{false, 2};
    std::string error;
    ASSERT_TRUE(BackendOpenDisplay(error)) << error;
    int w = 0, h = 0;
    SDL_GetWindowSize(SdlWindow.Window, &w, &h);
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 1200);
    EXPECT_FALSE(SdlWindow.FullScreen);
    BackendCloseDisplay();

    RequestedDisplay = DisplayRequest{true, 0};
    ASSERT_TRUE(BackendOpenDisplay(error)) << error;
    EXPECT_TRUE(SdlWindow.FullScreen);
    EXPECT_NE(SDL_GetWindowFlags(SdlWindow.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    BackendCloseDisplay();
    RequestedDisplay = DisplayRequest{};
}
}  // namespace
