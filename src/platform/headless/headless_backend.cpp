// headless_backend.cpp — the backend for tests and benchmarks: input comes from a script, time is virtual.
// When the program waits for input the script does not hold, the run stops with a message instead of hanging.
#include <string>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/mouse_driver.h"
#include "platform/system.h"

// Turns script steps into the PushKey and mouse driver calls that real input would make, taking
// them from the front of one queue. A wait that the next step cannot satisfy, or a requested exit,
// throws, and RunHeadless catches that and turns it into a result. The queue, clock and recordings
// live in this global and outlast a run, so call ResetHeadless before filling in a new script.
HeadlessState Headless;

namespace {
// Neither this nor RunExited derives from std::exception, so a handler for that type in the
// running program lets both through; a catch-all that does not rethrow would swallow them.
struct RunStopped {
    std::string Reason;
};
struct RunExited {
    int Code;
};

[[noreturn]] void Stop(const std::string& reason) { throw RunStopped{reason}; }

// Before runs ahead of Where, so a position is looked up after any wait has finished. With two
// presses and HoldLast, the first goes down and up and the second only down: two presses counted,
// one release.
void ApplyMouseStep(HeadlessStep& step) {
    if (step.Before) step.Before();
    if (step.Where) step.Presses.push_back(step.Where());
    for (size_t i = 0; i < step.Presses.size(); ++i) {
        MouseButtonDown(0, step.Presses[i].X, step.Presses[i].Y);
        if (!step.HoldLast || i + 1 < step.Presses.size()) MouseButtonUp(0);
    }
    for (int i = 0; i < step.RightButton; ++i) {
        MouseButtonDown(1, MouseDriver.X, MouseDriver.Y);
        MouseButtonUp(1);
    }
    // The move comes before the wheel and the release, so both are recorded at the new position;
    // this is how a held press ends as a drag.
    if (step.MoveTo.X >= 0) MouseMovedTo(step.MoveTo.X, step.MoveTo.Y);
    if (step.Wheel != 0) MouseWheelTurned(step.Wheel, step.WheelShift, MouseDriver.X, MouseDriver.Y);
    if (step.Release) MouseButtonUp(0);
    for (int code : step.Keys) PushKey(static_cast<uint8_t>(code));
}

// Presses that happen while the program is busy land at whichever wait comes next.
void ApplyBusyPresses() {
    while (!Headless.Script.empty() && Headless.Script.front().StepKind == HeadlessStep::Mouse &&
           Headless.Script.front().WhileBusy) {
        // Taken off the queue before it acts, because its callbacks may change the script and
        // would invalidate a reference into it.
        HeadlessStep step = std::move(Headless.Script.front());
        Headless.Script.pop_front();
        ApplyMouseStep(step);
    }
}

// Refill may add nothing, so callers test for an empty script again afterwards.
void RefillWhenEmpty(HeadlessStep::Kind wanted) {
    if (Headless.Script.empty() && Headless.Refill) Headless.Refill(wanted);
}
}  // namespace

void ResetHeadless() {
    Headless.Script.clear();
    Headless.Clock = 0;
    Headless.Tones.clear();
    Headless.PointerReads = 0;
    Headless.FailDisplay = false;
    Headless.DisplayOpen = false;
    Headless.Refill = nullptr;
    Headless.Clipboard.clear();
    Headless.ClipboardFails = false;
    Headless.Title.clear();
}

// A normal return leaves both flags false; other exceptions pass through to the caller.
HeadlessResult RunHeadless(const std::function<void()>& body) {
    HeadlessResult result;
    try {
        body();
    } catch (const RunExited& e) {
        result.Exited = true;
        result.ExitCode = e.Code;
    } catch (const RunStopped& e) {
        result.Stopped = true;
        result.StopReason = e.Reason;
    }
    return result;
}

bool BackendOpenDisplay(std::string& error) {
    if (Headless.FailDisplay) {
        error = "Cannot open the display: no display is available";
        return false;
    }
    Headless.DisplayOpen = true;
    return true;
}

void BackendCloseDisplay() { Headless.DisplayOpen = false; }

void BackendWaitForKey() {
    RefillWhenEmpty(HeadlessStep::Key);
    ApplyBusyPresses();
    // The busy presses may have used up the script, so it is refilled once more before the run is
    // stopped.
    RefillWhenEmpty(HeadlessStep::Key);
    if (Headless.Script.empty()) Stop("script ended while the program waited for a key");
    HeadlessStep& step = Headless.Script.front();
    if (step.StepKind != HeadlessStep::Key)
        Stop("the program waited for a key but the script's next step is a mouse step");
    HeadlessStep taken = std::move(step);
    Headless.Script.pop_front();
    if (taken.Before) taken.Before();
    // The wait for a key is where background work (the preview) runs while a prompt is up.
    RunIdleHook();
    PushKey(static_cast<uint8_t>(taken.Code));
}

// A key step at the front of the script is a key already typed; anything else means none was.
void BackendPollKeys() {
    // A poll neither refills nor stops the run, and it delivers at most one key per call.
    ApplyBusyPresses();
    if (Headless.Script.empty() || Headless.Script.front().StepKind != HeadlessStep::Key) return;
    HeadlessStep taken = std::move(Headless.Script.front());
    Headless.Script.pop_front();
    if (taken.Before) taken.Before();
    PushKey(static_cast<uint8_t>(taken.Code));
}

void BackendPollMouse() {
    // Counted before the refill, so a generator sees this read included.
    ++Headless.PointerReads;
    RefillWhenEmpty(HeadlessStep::Mouse);
    if (Headless.Script.empty()) Stop("script ended while the program waited for the mouse");
    HeadlessStep& step = Headless.Script.front();
    if (step.StepKind != HeadlessStep::Mouse)
        Stop("the program waited for the mouse but the script's next step is a key");
    HeadlessStep taken = std::move(step);
    Headless.Script.pop_front();
    ApplyMouseStep(taken);
}

void BackendDelay(uint32_t ms) {
    // Presses land before the clock moves, so their callbacks see the time at which the delay
    // began.
    ApplyBusyPresses();
    Headless.Clock += ms;
}

void BackendSleep(uint32_t ms) { BackendDelay(ms); }

uint32_t BackendTicks() { return Headless.Clock; }

void BackendTone(int hz) { Headless.Tones.emplace_back(Headless.Clock, hz); }

// Throwing instead of ending the process unwinds the program and lets the test carry on.
void BackendExit(int code) { throw RunExited{code}; }

bool BackendSetClipboard(const std::string& text) {
    if (Headless.ClipboardFails) return false;
    Headless.Clipboard = text;
    return true;
}

bool BackendGetClipboard(std::string& text) {
    if (Headless.ClipboardFails) return false;
    text = Headless.Clipboard;
    return true;
}

void BackendSetTitle(const std::string& title) { Headless.Title = title; }
