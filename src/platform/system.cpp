// system.cpp — the console services over the backend: key queue, clock, speaker, console lines, process end.
#include "platform/system.h"

#include <algorithm>
#include <cstdio>
#include <deque>

#include "platform/backend.h"
#include "platform/process.h"

std::vector<std::string> ConsoleLines;
bool BackgroundWorkPending = false;

namespace {
std::deque<uint8_t> KeyQueue;
void (*IdleHook)() = nullptr;
void (*StateHook)() = nullptr;
void (*ExitHook)() = nullptr;
bool InIdleHook = false;
}  // namespace

void SetIdleHook(void (*hook)()) { IdleHook = hook; }
void SetStateHook(void (*hook)()) { StateHook = hook; }
void SetExitHook(void (*hook)()) { ExitHook = hook; }

void RunIdleHook() {
    // A hook may itself wait; they are never entered twice.
    if (InIdleHook) return;
    // SIGINT, SIGTERM or a closed terminal (SIGHUP), once noted, end the program the orderly way, as closing the
    // window does: the exit hook runs, the renderers and their folders go.
    if (CaughtEndSignal() != 0) ExitProcess(0);
    if (!IdleHook && !StateHook) return;
    struct Guard {
        Guard() { InIdleHook = true; }
        ~Guard() { InIdleHook = false; }
    } guard;
    if (StateHook) StateHook();
    if (IdleHook) IdleHook();
}

int ReadKey() {
    while (KeyQueue.empty()) BackendWaitForKey();
    int code = KeyQueue.front();
    KeyQueue.pop_front();
    return code;
}

bool KeyPressed() {
    if (KeyQueue.empty()) BackendPollKeys();
    return !KeyQueue.empty();
}

void PushKey(uint8_t code) { KeyQueue.push_back(code); }

int TakeKey(std::initializer_list<int> codes) {
    for (size_t i = 0; i < KeyQueue.size(); ++i) {
        if (KeyQueue[i] == 0) {
            ++i;  // an extended key: the next byte is its scan code
            continue;
        }
        for (int code : codes) {
            if (KeyQueue[i] != code) continue;
            KeyQueue.erase(KeyQueue.begin() + static_cast<long>(i));
            return code;
        }
    }
    return -1;
}

bool TakeExtendedKey(int scan) {
    for (size_t i = 0; i + 1 < KeyQueue.size(); ++i) {
        if (KeyQueue[i] != 0) continue;
        if (KeyQueue[i + 1] == scan) {
            KeyQueue.erase(KeyQueue.begin() + static_cast<long>(i), KeyQueue.begin() + static_cast<long>(i) + 2);
            return true;
        }
        ++i;
    }
    return false;
}

void ResetKeyboard() { KeyQueue.clear(); }

std::string ReadLine() {
    std::string line;
    for (int key = ReadKey(); key != 13; key = ReadKey())
        if (key >= 32) line += static_cast<char>(key);
    return line;
}

uint32_t Ticks() { return BackendTicks(); }
void Delay(uint32_t ms) { BackendDelay(ms); }

void DelayWithIdle(uint32_t ms) {
    constexpr uint32_t SliceMs = 4;
    const uint32_t start = Ticks();
    for (uint32_t elapsed = 0; elapsed < ms; elapsed = Ticks() - start) {
        RunIdleHook();
        elapsed = Ticks() - start;  // the hook's own time counts
        if (elapsed < ms) BackendSleep(std::min(ms - elapsed, SliceMs));
    }
}

void Sound(int hz) { BackendTone(hz); }
void NoSound() { BackendTone(0); }

void WriteConsoleLine(const std::string& line) {
    ConsoleLines.push_back(line);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void ExitProcess(int code) {
    // Cleared before it runs: an exit from inside the hook (memory running out) does not run it again.
    if (void (*hook)() = ExitHook) {
        ExitHook = nullptr;
        hook();
    }
    EndAllProcesses();
    BackendExit(code);
}
