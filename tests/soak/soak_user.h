// soak_user.h — the random user of a soak run: answers every wait of the program with a step it makes up,
// and runs the checks whenever the event loop waits.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/texture_snapshot.h"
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
    bool InGallery = false;  // the gallery was open at the last wait
    bool Quitting = false;
    CommandRecord Command;
    int RendersLeft = 0;
    std::map<std::string, int> Judged;  // "Gen written", "Load refused" ... -> count
    std::deque<std::string> Log;        // the latest steps, for a failure report
    TextureSnapshot Baseline;           // what a file last took or gave, as the judge saw it
    // A killed editor's session: its log for the check after its death (-1: not one), and what it must find at its
    // own start, after the editor before it was killed.
    int KillLog = -1;
    RecoveryExpectation Expect;
    bool RecoveryAsked = false;
    bool Started = false;        // the first wait of the event loop has come
    bool ExitWhenReady = false;  // the last of the chain ends once its start is checked
};
extern SoakUser* User;

// Called by the headless backend whenever the program waits with an empty script.
void RefillScript(HeadlessStep::Kind wanted);
// Observers of the toolkit: texts shown in fields, and prompts begun.
void ObserveFieldText(const std::string& screen, const std::string& field, const std::string& text, int16_t hold);
void ObservePrompt(const std::string& screen, const std::string& field, const std::string& prompt, int16_t maxLength);
void Note(const std::string& line);

// One run of the program in root (whose world exists) with the user; false when the events ran out.
bool RunEditorSession(SoakUser& user, const std::string& root);
// The failure report: seed, event, session, the last steps and the command that repeats the run.
void ReportFailure(const SoakUser& user, int session, const std::string& what);

// ---- A killed editor's log (soak_kills.cpp); nothing is written unless the session is one.
void LogLine(const std::string& line);
// One more of an outcome for the summary; a killed editor's go to its log, for the run that started it.
void Count(const std::string& what);
// The state as the editor has it now, at rest or as it is handed to its recovery writer, with the saved texture
// it is told against (logged again whenever that changes).
void LogState(bool fromHandOff);
// The whole scratch folder as it is now, after a command was judged.
void LogWorld();
// At the first wait of a killed editor's successor: what it was asked and shows against what the dead one left.
void CheckRecoveredStart();
