// pointer_pace.h — what the benchmarks of the pointer loop share: the platform as start-up leaves it for the editor,
// and the loop's pass rate in real time.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "editor/texture_params.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/text.h"
#include "shell/startup.h"
#include "toolkit/mouse.h"
#include "toolkit/screens.h"

inline void StartPlatform() {
    ResetHeadless();
    ResetGraphics();
    ResetFonts();
    InitScreens();
    LoadFonts();
    TextureParams = TextureParams_t{};
    NewTexture();
}

// Passes of the pointer loop per second over one second, each waiting 2 ms in real time as the window's loop does;
// afterPass runs after every pass (to change the texture, say).
inline double PointerPassesPerSecond(const std::function<void()>& afterPass) {
    using Clock = std::chrono::steady_clock;
    const auto length = std::chrono::milliseconds(1000);
    HeadlessStep pass;
    pass.StepKind = HeadlessStep::Mouse;
    pass.Before = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
    Headless.Script.assign(2000, pass);
    long passes = 0;
    double rate = 0;
    RunHeadless([&] {
        SetPointerDrawing();
        const auto start = Clock::now();
        while (Clock::now() - start < length) {
            PointerStep();
            ++passes;
            afterPass();
        }
        rate = passes / std::chrono::duration<double>(Clock::now() - start).count();
    });
    return rate;
}
