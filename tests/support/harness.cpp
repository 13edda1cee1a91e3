/*
 * Builds scripts of input steps, runs code on them headless, and gives tests the helpers they
 * share. Script's methods append to Steps and return the script, so calls chain. Run resets the
 * backend, clears FieldTexts, installs the recorder, copies the steps into Headless.Script and
 * starts the body. FieldTexts stays filled after the run, so the text queries answer for the
 * latest run only.
 */
#include "support/harness.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/graphics.h"
#include "platform/text.h"
#include "preview/preview.h"
#include "shell/startup.h"
#include "toolkit/input.h"
#include "toolkit/screens.h"

std::vector<FieldTextCall> FieldTexts;

namespace {
HeadlessStep MouseStep() {
    HeadlessStep s;
    s.StepKind = HeadlessStep::Mouse;
    return s;
}

void RecordFieldText(const std::string& screen, const std::string& field, const std::string& text, int16_t hold) {
    FieldTexts.push_back({screen, field, text, hold, Headless.Clock});
}

HeadlessResult Run(const Script& script, void (*body)()) {
    ResetHeadless();
    FieldTexts.clear();
    FieldTextObserver = RecordFieldText;
    Headless.Script.assign(script.Steps.begin(), script.Steps.end());
    return RunHeadless(body);
}
}  // namespace

Script& Script::Key(int code) {
    HeadlessStep s;
    s.Code = code;
    Steps.push_back(s);
    return *this;
}

Script& Script::Type(const std::string& text) {
    // Going through unsigned char keeps a byte above 127 positive where char is signed: 0xE9
    // becomes key 233, not -23.
    for (char c : text) Key(static_cast<unsigned char>(c));
    return *this;
}

Script& Script::Move(int x, int y) {
    HeadlessStep s = MouseStep();
    s.MoveTo = {x, y};
    Steps.push_back(s);
    return *this;
}

Script& Script::Click(int x, int y) { return Presses({{x, y}}); }

Script& Script::Presses(const std::vector<HeadlessPoint>& points) {
    HeadlessStep s = MouseStep();
    s.Presses = points;
    Steps.push_back(s);
    return *this;
}

Script& Script::Hold(int x, int y) {
    HeadlessStep s = MouseStep();
    s.Presses = {{x, y}};
    s.HoldLast = true;
    Steps.push_back(s);
    return *this;
}

Script& Script::Release(int x, int y) {
    HeadlessStep s = MouseStep();
    s.MoveTo = {x, y};
    s.Release = true;
    Steps.push_back(s);
    return *this;
}

// Adds one step for the press, one for each point and one for the release: from (10, 10) along
// (20, 10) and (30, 10) makes four steps, with the release at (30, 10). An empty path releases at
// from.
Script& Script::Drag(HeadlessPoint from, const std::vector<HeadlessPoint>& path) {
    Hold(from.X, from.Y);
    for (const HeadlessPoint& p : path) Move(p.X, p.Y);
    const HeadlessPoint end = path.empty() ? from : path.back();
    return Release(end.X, end.Y);
}

Script& Script::Wheel(int x, int y, int notches, bool shift) {
    HeadlessStep s = MouseStep();
    s.MoveTo = {x, y};
    s.Wheel = notches;
    s.WheelShift = shift;
    Steps.push_back(s);
    return *this;
}

Script& Script::ClickWhileBusy(int x, int y) {
    HeadlessStep s = MouseStep();
    s.Presses = {{x, y}};
    s.WhileBusy = true;
    Steps.push_back(s);
    return *this;
}

Script& Script::ClickButton(const std::string& caption) {
    HeadlessStep s = MouseStep();
    // Runs when the step is taken, so it finds buttons that do not exist yet while the script is
    // built. The caption is captured by value because the argument may be gone by then. The first
    // match wins; without one the point is (0, 0).
    s.Where = [caption]() -> HeadlessPoint {
        if (Screen* main = FindScreen("Main"))
            for (const Button& b : main->Buttons)
                if (b.Caption == caption) return {(b.X1 + b.X2) / 2, (b.Y1 + b.Y2) / 2};
        return {0, 0};
    };
    Steps.push_back(s);
    return *this;
}

Script& Script::TypeAhead(const std::string& keys) {
    HeadlessStep s = MouseStep();
    // All keys go into this one step, where Type makes a step of each.
    for (char c : keys) s.Keys.push_back(static_cast<unsigned char>(c));
    Steps.push_back(s);
    return *this;
}

Script& Script::Idle(int steps) {
    for (int i = 0; i < steps; ++i) Steps.push_back(MouseStep());
    return *this;
}

Script& Script::Do(std::function<void()> action) {
    HeadlessStep s = MouseStep();
    s.Before = std::move(action);
    Steps.push_back(s);
    return *this;
}

Script& Script::WaitForPreview() { return Do(SettlePreview); }

HeadlessResult RunVelmora(const Script& script) {
    // The call without arguments picks the program's own overload. The lambda captures nothing, so
    // it converts to the plain function pointer Run takes.
    return Run(script, [] { RunVelmora(); });
}

HeadlessResult RunWith(const Script& script, void (*body)()) { return Run(script, body); }

std::vector<std::string> TextsShownIn(const std::string& field) {
    std::vector<std::string> texts;
    // Matches the field name alone, so fields of the same name on different screens are listed
    // together.
    for (const FieldTextCall& c : FieldTexts)
        if (c.Field == field) texts.push_back(c.Text);
    return texts;
}

bool ShownInGeneral(const std::string& text) {
    const std::vector<std::string> texts = TextsShownIn("General");
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

Script& ChoosePattern(Script& script, int pattern) {
    // Counts from 1 because the first pattern already stands: pattern 4 adds three clicks, pattern
    // 1 adds none.
    for (int i = 1; i < pattern; ++i) script.Click(50, 70);
    return script;
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void SaveScreen(const std::string& name, int scale) {
    // VELMORA_SCREENS_DIR keeps one checkout's pictures apart from another's.
    const char* chosen = std::getenv("VELMORA_SCREENS_DIR");
    // An empty variable counts as unset.
    const std::string folder = chosen && *chosen ? chosen : "/tmp/velmora-screens";
    std::filesystem::create_directories(folder);
    WriteFramePng(folder + "/" + name + ".png", scale);
}

TempFolder::TempFolder() {
    Previous = std::filesystem::current_path();
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/velmora-test-XXXXXX";
    Path = mkdtemp(pattern);
    std::filesystem::current_path(Path);
}

TempFolder::~TempFolder() {
    // Leaves the folder before removing it, so the process does not stay in a deleted one. Owner
    // rights are given back first, since a test may have taken them away and removal would then
    // fail. The error_code forms of both calls report failure without throwing from the
    // destructor.
    std::filesystem::current_path(Previous);
    std::error_code ignored;
    std::filesystem::permissions(Path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(Path, ignored);
}

// A file that cannot be opened reads as "", just like an empty one.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more look, for a condition that came true during the last sleep.
    return done();
}

void StartGraphicsForTest() {
    ResetHeadless();
    ResetGraphics();
    ResetFonts();
    InitScreens();
    LoadFonts();
}

std::vector<std::string> PixelRows(int x1, int y1, int x2, int y2, const std::string& legend) {
    std::vector<std::string> rows;
    // Both ends are included, and the rectangle must lie within the frame.
    for (int y = y1; y <= y2; ++y) {
        std::string row;
        for (int x = x1; x <= x2; ++x) {
            const int c = Pixels[y][x];
            // The colour is the index into legend: with ".LFDX", colour 2 gives 'F' and colour 5
            // gives '?'.
            row += c < static_cast<int>(legend.size()) ? legend[c] : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

std::string LastTextIn(const std::string& field) {
    const auto texts = TextsShownIn(field);
    // "" can also mean that the last text was itself empty.
    return texts.empty() ? "" : texts.back();
}
