// undo_test.cpp — Ctrl+Z and Ctrl+Y through whole editing sessions on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/color_map.h"
#include "editor/history.h"
#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "editor/undo_command.h"
#include "platform/graphics.h"
#include "support/harness.h"
#include "toolkit/screens.h"

namespace {

// Strings of one character, so that they can be joined to typed text, as in "0.4" + CtrlZ + "2",
// and repeated in one TypeAhead.
const std::string CtrlZ(1, static_cast<char>(UndoKey)), CtrlY(1, static_cast<char>(RedoKey));

// Eight changes of every kind.
const std::vector<void (*)(Script&)> Changes = {
    [](Script& s) { s.ClickButton("Diffuse").Type("0.37\r"); },
    [](Script& s) { s.Click(50, 70); },   // pattern button
    [](Script& s) { s.Click(455, 90); },  // red bar of entry 10
    [](Script& s) { s.Click(148, 110).Type("40\r"); },  // transparency of entry 2, which becomes current
    [](Script& s) { s.ClickButton("Spread").Click(238, 70); },        // entries 2..5
    [](Script& s) { s.ClickButton("Copy").Click(328, 70); },          // entry 5 onto 8
    [](Script& s) { s.ClickButton("New"); },
    [](Script& s) { s.ClickButton("B_Scale").Type("12.25\r"); },
};

// The first count changes, always in the order of the list, because later ones build on earlier
// ones: Spread starts from the entry that the transparency click made current, and Copy from the
// one Spread ended on. The script is returned without being run, so a test can add its own keys
// first.
Script AfterChanges(size_t count) {
    Script s;
    s.Enter();
    for (size_t i = 0; i < count; ++i) Changes[i](s);
    return s;
}

// Only tones whose second value is 100 count as the beep; others in the list are ignored. A test
// compares the count with the number of keys that found nothing to do.
int Beeps() {
    return static_cast<int>(std::count_if(Headless.Tones.begin(), Headless.Tones.end(),
                                          [](const auto& tone) { return tone.second == 100; }));
}

// What a person sees of the texture: the record, the palette slots, the pattern caption and the pixels of
// the colour-map area (Color1..3, swatches with the highlight box, transparencies, bars, R G B fields).
struct Seen {
    // Captured after a run has ended. Slots holds red, green and blue of each palette slot one
    // after another, so 13 slots give 39 numbers, always in the same order.
    EditState State;
    std::vector<int> Slots;
    std::string Caption;
    std::vector<std::string> ColorArea;
};

Seen Look() {
    // Slots and ColorArea start empty and are filled below. The caption is read from the first
    // button of "Main", so that button has to stay the pattern button for this comparison to mean
    // anything.
    Seen seen{CaptureEditState(), {}, FindScreen("Main")->Buttons.front().Caption, {}};
    for (int slot : {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 40, 41, 42})
        seen.Slots.insert(seen.Slots.end(), {Palette[slot].R, Palette[slot].G, Palette[slot].B});
    // Character i stands for pixel value i, so no two colours share a character and any differing
    // pixel makes the rows differ.
    std::string everyColour(256, ' ');
    for (int i = 0; i < 256; ++i) everyColour[i] = static_cast<char>(i);
    seen.ColorArea = PixelRows(0, 0, 600, 158, everyColour);
    return seen;
}

// Compares more than the record: a step that restored the values but did not redraw them would
// pass the first check and fail on the slots, the caption, the pixels or the field texts. The
// label what tells which round of the caller's loop failed.
void ExpectShows(const Seen& got, const Seen& want, const std::string& what) {
    EXPECT_TRUE(SameEditState(got.State, want.State)) << what;
    EXPECT_EQ(got.State.CurrentEntry, want.State.CurrentEntry) << what;
    EXPECT_EQ(got.Slots, want.Slots) << what;
    EXPECT_EQ(got.Caption, want.Caption) << what;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print the whole area, raw bytes
    // included, on a difference.
    EXPECT_TRUE(got.ColorArea == want.ColorArea) << what << ": colour map area differs";
    // Restored values stand in their fields in their format, whatever was typed before.
    for (const ValueInfo& info : ValueTable) EXPECT_EQ(LastTextIn(info.Field), FormatValue(info)) << what << " " << info.Field;
}

TEST(Undo, StepsBackAndForthThroughMixedChangesAndShowsEachState) {
    std::vector<Seen> states;
    // states[k] is the editor after the first k changes and no undo, each taken from a run of its
    // own. With states[0] for the untouched editor there is one more state than there are changes.
    for (size_t k = 0; k <= Changes.size(); ++k) {
        RunVelmora(AfterChanges(k).Idle());
        states.push_back(Look());
    }
    const size_t n = Changes.size();
    // Undoing u of n changes must look like never having made them: with 8 changes and 3 undos,
    // like states[5]. Each number of undos gets a fresh run, so an error in one does not carry
    // over into the next.
    for (size_t undos = 1; undos <= n; ++undos) {
        Script s = AfterChanges(n);
        for (size_t i = 0; i < undos; ++i) s.TypeAhead(CtrlZ);
        RunVelmora(s.Idle());
        const std::string what = std::to_string(undos) + " undos";
        ExpectShows(Look(), states[n - undos], what);
        EXPECT_EQ(LastTextIn("General"), "Undone") << what;
        EXPECT_EQ(Beeps(), 0) << what;
    }
    for (size_t redos = 1; redos <= n; ++redos) {
        Script s = AfterChanges(n);
        // All n undos go in at once and lead back to states[0]; from there r redos must arrive at
        // states[r].
        s.TypeAhead(std::string(n, CtrlZ[0]));
        for (size_t i = 0; i < redos; ++i) s.TypeAhead(CtrlY);
        RunVelmora(s.Idle());
        const std::string what = std::to_string(redos) + " redos";
        ExpectShows(Look(), states[redos], what);
        EXPECT_EQ(LastTextIn("General"), "Redone") << what;
    }
}

TEST(Undo, NothingLeftToUndoOrRedoBeepsOnceAndChangesNothing) {
    Script s;
    // Each key finds its side of the history empty and beeps once, hence two beeps, and no message
    // is written to "General".
    s.Enter().TypeAhead(CtrlZ).TypeAhead(CtrlY).Idle();
    RunVelmora(s);
    EXPECT_EQ(Beeps(), 2);
    EXPECT_TRUE(TextsShownIn("General").empty());

    Script edited = AfterChanges(2);
    // Two changes and three undos: the first two bring back pattern 1 and Diffuse 0.6, the third
    // has nothing left and gives the single beep.
    edited.TypeAhead(CtrlZ + CtrlZ + CtrlZ).Idle();
    RunVelmora(edited);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(PatternIndex, 1);
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.6);
}

TEST(Undo, ANewChangeDropsTheRedoSteps) {
    Script s = AfterChanges(3);
    // The undos take back the red bar and the pattern, which leaves Diffuse. Typing Ambient then
    // adds the second step and empties the redo side, so Ctrl+Y can only beep. Had the redo steps
    // survived, the pattern would have come back.
    s.TypeAhead(CtrlZ + CtrlZ).ClickButton("Ambient").Type("0.2\r").TypeAhead(CtrlY).Idle();
    RunVelmora(s);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_DOUBLE_EQ(TextureParams.Ambi, 0.2);
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.37);
    EXPECT_EQ(PatternIndex, 1) << "the pattern change stays undone";
    EXPECT_EQ(UndoSteps(), 2u);
}

TEST(Undo, SelectionsAndCommandsThatOnlyWriteAreNoSteps) {
    TempFolder folder;
    Script s = AfterChanges(1);  // Diffuse
    // None of these may enter the history: selecting an entry or a colour, writing with "Gen" and
    // "Save", a "Load" of a file that is not there. If one did, the single Ctrl+Z would take that
    // back instead and Diffuse would stay at 0.37.
    s.Click(200, 70).ClickButton("Color2").ClickButton("Gen").Type("lib\rstone\r");
    s.ClickButton("Save").Type("stone\r").ClickButton("Load").Type("missing\r").Click(5, 5);
    s.TypeAhead(CtrlZ).Idle();
    RunVelmora(s);
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.6) << "the one undo reached the typed value";
    EXPECT_EQ(UndoSteps(), 0u);
    EXPECT_EQ(CurrentEntry, 10) << "and put back the entry current before it";
}

TEST(Undo, TypeAheadKeysSurviveCtrlZAndWaitForTheNextPrompt) {
    Script s = AfterChanges(2);  // Diffuse, pattern
    // All the keys are queued before a prompt is open. Ctrl+Z acts at once on the latest change,
    // the pattern, while "0.4" and "2" wait and meet in the Ambient prompt as 0.42.
    s.TypeAhead("0.4" + CtrlZ + "2");
    s.ClickButton("Ambient").Enter().Idle();
    RunVelmora(s);
    EXPECT_EQ(PatternIndex, 1) << "Ctrl+Z undid the pattern change";
    EXPECT_DOUBLE_EQ(TextureParams.Ambi, 0.42) << "the keys around it reached the prompt in order";
    EXPECT_EQ(LastTextIn("Ambi"), "0.42");
}

TEST(Undo, ControlKeysInsideAPromptAreIgnored) {
    Script s = AfterChanges(1);
    // Inside the prompt the two keys neither enter the text nor touch the history: the value is
    // 0.3, Diffuse keeps 0.37, and both typed values remain as steps.
    s.ClickButton("Ambient").Type("0.3" + CtrlZ + CtrlY + "\r").Idle();
    RunVelmora(s);
    EXPECT_DOUBLE_EQ(TextureParams.Ambi, 0.3);
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.37);
    EXPECT_EQ(UndoSteps(), 2u);
}

TEST(Undo, MessageStandsForOneSecondWithoutHoldingTheEditorUp) {
    Script s = AfterChanges(2);
    // The idle time has to outlast the message, or no clearing text would be recorded and
    // clearedAt would stay 0.
    s.TypeAhead(CtrlZ).Idle(600);
    RunVelmora(s);
    // 0 stands for "not seen yet". Only the first empty text after "Undone" counts as the
    // clearing; empty texts before the message, and later ones, are passed over.
    uint32_t shownAt = 0, clearedAt = 0;
    for (const FieldTextCall& call : FieldTexts) {
        if (call.Field != "General") continue;
        if (call.Text == "Undone") shownAt = call.At;
        else if (shownAt && call.Text.empty() && !clearedAt) clearedAt = call.At;
    }
    ASSERT_GT(shownAt, 0u);
    EXPECT_GE(clearedAt, shownAt + 1000);
    EXPECT_LE(clearedAt, shownAt + 1010);

    Script quick = AfterChanges(2);
    quick.TypeAhead(CtrlZ).TypeAhead(CtrlZ).Idle();
    RunVelmora(quick);
    EXPECT_EQ(PatternIndex, 1);
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.6) << "the second Ctrl+Z did not wait for the first message";
    // The clock stands close to the last field text when the run ends, so nothing waited out the
    // message's second.
    EXPECT_LT(Headless.Clock - FieldTexts.back().At, 100u);
}

TEST(Undo, KeepsAThousandStepsAndForgetsOnlyTheOldest) {
    ClearHistory();
    // The states differ only in PLam, so its value alone tells which of them a step has returned.
    auto numbered = [](int i) {
        EditState state;
        state.Texture.Params.PLam = static_cast<int16_t>(i);
        return state;
    };
    // Change i leads from i to i + 1. Of 1005 changes the first five, 0 to 5, drop out; a thousand
    // steps back from 1005 therefore end at 5, and one step forward gives 6.
    for (int i = 0; i < 1005; ++i) RecordChange(numbered(i), numbered(i + 1));
    EditState state;
    int undone = 0;
    while (StepBack(state)) ++undone;
    EXPECT_EQ(undone, 1000);
    EXPECT_EQ(state.Texture.Params.PLam, 5) << "the five oldest changes are forgotten";
    ASSERT_TRUE(StepForward(state));
    EXPECT_EQ(state.Texture.Params.PLam, 6);
    // The history is shared by all tests in the program, so the numbered states must not be left
    // behind in it.
    ClearHistory();
}

// The count "Gen" set belongs to the texture: stepping through the history keeps it, unless the step itself
// brought another count in (a Load).
TEST(Undo, TheMandelCountThatGenSetStaysThroughUndoAndRedo) {
    TempFolder folder;
    Script s;
    s.Enter();
    ChoosePattern(s, MandelPattern);
    // "Gen" asks for library, name and count, here 12. Ctrl+Z then undoes the pattern choice and
    // Ctrl+Y repeats it, since "Gen" itself is no step. "Save" writes the count out, so the file
    // shows whether it survived.
    s.ClickButton("Gen").Type("lib\rstone\r12\r").TypeAhead(CtrlZ).TypeAhead(CtrlY);
    s.ClickButton("Save").Type("stone\r").Idle();
    RunVelmora(s);
    EXPECT_EQ(PatternIndex, MandelPattern);
    EXPECT_NE(ReadFileBytes("STONE.VTX").find("\"MandelValue\": 12,"), std::string::npos) << ReadFileBytes("STONE.VTX");

    // A texture loaded with its own count: undoing the Load puts back the count from before it.
    const std::string saved = ReadFileBytes("STONE.VTX");
    // The saved file carries the count 12, while "Gen" sets 30 before the Load. Without further
    // keys the Load's 12 stands, Ctrl+Z gives 30 again, and Ctrl+Y brings back 12. The file is
    // kept as a string because each call works in a new folder.
    auto loadThen = [&](const std::string& keys) {
        TempFolder again;
        WriteText("STONE.VTX", saved);
        Script load;
        load.Enter();
        ChoosePattern(load, MandelPattern);
        load.ClickButton("Gen").Type("lib\rstone\r30\r").ClickButton("Load").Type("stone\r");
        if (!keys.empty()) load.TypeAhead(keys);
        RunVelmora(load.Idle());
        return MandelValue;
    };
    EXPECT_EQ(loadThen(""), 12);
    EXPECT_EQ(loadThen(CtrlZ), 30);
    EXPECT_EQ(loadThen(CtrlZ + CtrlY), 12);
}

}  // namespace
