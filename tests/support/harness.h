// harness.h — whole runs of the program on the headless backend, driven by a script of keys and clicks.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

struct Script {
    std::vector<HeadlessStep> Steps;

    Script& Key(int code);
    Script& Enter() { return Key(13); }
    // Each character is one key; '\r' is Enter.
    Script& Type(const std::string& text);
    // One pointer step: a move without a press.
    Script& Move(int x, int y);
    // One pointer step with a left press at (x, y).
    Script& Click(int x, int y);
    // One pointer step with several presses, all before the program reads the mouse again.
    Script& Presses(const std::vector<HeadlessPoint>& points);
    // A press that lands while the program is busy (typing, waiting), before its next input wait ends.
    Script& ClickWhileBusy(int x, int y);
    // One pointer step with a left press at (x, y) that stays held.
    Script& Hold(int x, int y);
    // One pointer step: the left button goes up at (x, y).
    Script& Release(int x, int y);
    // A press at from, one pointer step with the button held at each point of path, the release at its last point.
    Script& Drag(HeadlessPoint from, const std::vector<HeadlessPoint>& path);
    // One pointer step: the pointer at (x, y) and the wheel turned by notches (away from the user positive).
    Script& Wheel(int x, int y, int notches, bool shift = false);
    // Presses the centre of the Main-screen button with this caption, found when the step is taken.
    Script& ClickButton(const std::string& caption);
    // One pointer step while these keys are typed: the editor is not reading keys, so they wait in the queue.
    Script& TypeAhead(const std::string& keys);
    // Pointer steps with nothing happening.
    Script& Idle(int steps = 1);
    // A pointer step that first runs action (e.g. changes the texture as an outside action would).
    Script& Do(std::function<void()> action);
    // A pointer step that first waits (in real time) for the preview's render of the texture as it is; the
    // program's poll in that same step draws the result.
    Script& WaitForPreview();
};

// Runs the whole program from its entry with the script.
HeadlessResult RunVelmora(const Script& script);
// Runs a piece of the program (a plain function) with the script.
HeadlessResult RunWith(const Script& script, void (*body)());

// Everything SetFieldText was given during the last run, in order.
struct FieldTextCall {
    std::string Screen, Field, Text;
    int Hold;
    uint32_t At;  // virtual time
};
extern std::vector<FieldTextCall> FieldTexts;
// The texts a field was given during the last run, in order.
std::vector<std::string> TextsShownIn(const std::string& field);
// True when "General" was given this text during the last run.
bool ShownInGeneral(const std::string& text);
// Clicks the pattern button until it reads the wanted pattern (start-up reads "gradient x").
Script& ChoosePattern(Script& script, int pattern);
// Writes a file with exactly these bytes.
void WriteText(const std::string& path, const std::string& text);

// Writes the frame to /tmp/velmora-screens/<name>.png (or $VELMORA_SCREENS_DIR) for people to look at.
void SaveScreen(const std::string& name, int scale = 1);

// A fresh temporary folder as the current folder for one test; back where it was and removed afterwards.
struct TempFolder {
    std::string Path, Previous;
    TempFolder();
    ~TempFolder();
};
std::string ReadFileBytes(const std::string& path);
// Waits in real time until done() holds, a few seconds at most; answers whether it came to hold.
bool Eventually(const std::function<bool()>& done);

// Graphics on, fonts registered, registry empty: the state the toolkit expects, without the program's screens.
void StartGraphicsForTest();
// The frame's pixels in a rectangle as rows of characters, one per colour via `legend` (others as '?').
std::vector<std::string> PixelRows(int x1, int y1, int x2, int y2, const std::string& legend);
// The last text a field was given during the last run ("" when none).
std::string LastTextIn(const std::string& field);
