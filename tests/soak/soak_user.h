// soak_user.h — the random user of a soak run: answers every wait of the program with a step it makes up,
// and runs the checks whenever the event loop waits.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "soak/soak.h"
#include "support/fifo_guard.h"

// Thrown by the user once the run has made all its events.
struct SoakDone {};

struct SoakUser {
    SoakOptions Options;
    std::mt19937_64 Random;
    uint64_t Events = 0;
    std::string Root;  // the scratch folder of the running session
    std::map<std::string, std::string> FieldTexts;  // Main-screen field -> last text given
    std::vector<std::unique_ptr<FifoGuard>> Guards;
    // The prompt being answered, the keys still to type into it and those typed so far.
    bool Prompting = false;
    std::string PromptScreen, PromptField, PromptText;
    int PromptMax = 0;
    std::deque<int> Keys;
    std::vector<int> Typed;
    bool Picking = false;  // "Spread" or "Copy" waits for a swatch
    bool Quitting = false;
    CommandRecord Command;
    int RendersLeft = 0;
    std::map<std::string, int> Judged;  // "Gen written", "Load refused" ... -> count
    std::deque<std::string> Log;        // the latest steps, for a failure report
};
extern SoakUser* User;

// Called by the headless backend whenever the program waits with an empty script.
void RefillScript(HeadlessStep::Kind wanted);
// Observers of the toolkit: texts shown in fields, and prompts begun.
void ObserveFieldText(const std::string& screen, const std::string& field, const std::string& text, int16_t hold);
void ObservePrompt(const std::string& screen, const std::string& field, const std::string& prompt, int16_t maxLength);
void Note(const std::string& line);
