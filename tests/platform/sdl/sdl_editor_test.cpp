// sdl_editor_test.cpp — the editor's event loop on the sdl backend, driven by events pushed one pointer cycle at a
// time (from the idle hook, which every cycle runs): a level bar dragged, the wheel over value fields, and waits
// that keep background work going.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor/color_map.h"
#include "editor/history.h"
#include "editor/new_texture.h"
#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "editor/texture_snapshot.h"
#include "output/texture_file.h"
#include "platform/desktop.h"
#include "platform/text.h"
#include "sdl_editor_screen.h"
#include "sdl_fixture.h"
#include "shell/dispatch.h"
#include "shell/event_loop.h"
#include "shell/layouts.h"
#include "shell/startup.h"
#include "toolkit/drawing.h"
#include "toolkit/input.h"
#include "toolkit/screens.h"

namespace {
// Drives the editor with scripted steps: a test fills a shared list, RunEditor installs the idle
// hook and enters the event loop, and the hook runs one step per call until the list is used up
// and it asks the loop to quit. A step only queues SDL events, so their effect shows in a later
// step, and the scripts end in empty steps for that reason. The last test uses no script and
// counts hook calls instead.
std::vector<std::function<void()>> Cycles;  // the n-th runs in the n-th pointer cycle; after the last the editor quits
size_t NextCycle = 0;

void RunNextCycle() {
    if (NextCycle < Cycles.size()) Cycles[NextCycle++]();
    else QuitRequested = true;
}

struct SdlEditorTest : SdlBackendTest {
    void SetUp() override {
        SdlBackendTest::SetUp();
        ShowFreshEditor();
        Cycles.clear();
        NextCycle = 0;
    }
    void TearDown() override {
        // Needed for a test that installs its own hook without RunEditor; otherwise it would still
        // be set in the next test.
        SetIdleHook(nullptr);
        SdlBackendTest::TearDown();
    }
    static void RunEditor() {
        SetIdleHook(RunNextCycle);
        EventLoop();
        SetIdleHook(nullptr);
    }
};

// The values seen, without repeats: what the screen went through.
template <typename T>
std::vector<T> Distinct(std::vector<T> seen) {
    // std::unique drops only neighbouring repeats, so order is kept and a value that returns later
    // is listed again: 0, 0, 31, 0 gives 0, 31, 0.
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    return seen;
}

TEST_F(SdlEditorTest, ADraggedKnobFollowsThePointerWithinTheBarsHeight) {
    std::vector<int> levels, pointerYs;
    auto note = [&] {
        levels.push_back(TextureParams.ColorMap[CurrentEntry].G);
        pointerYs.push_back(MouseDriver.Y);
    };
    // Notes the state before pushing, so each sample shows what the earlier steps did.
    auto then = [&](std::function<void()> push) {
        return [&, push] {
            note();
            push();
        };
    };
    Cycles = {then([] { PushMotion(498, 90), PushButton(true, SDL_BUTTON_LEFT, 498, 90); }),
              then([] { PushMotion(498, 80); }),
              then([] { PushMotion(498, 58); }),
              then([] { PushMotion(498, 20); }),
              then([] { PushMotion(498, 100); }),
              then([] { PushButton(false, SDL_BUTTON_LEFT, 498, 100); }),
              then([] {}),
              then([] {})};
    RunEditor();
    // The expected levels fit 121 - Y, capped at 63: 90 gives 31, 80 gives 41, 58 gives 63 and 100
    // gives 21. The push to 20 is held at 53, also 63, so Distinct merges it with the level
    // before.
    EXPECT_EQ(Distinct(levels), (std::vector<int>{0, 31, 41, 63, 21})) << "entry 10's green at 90, 80, 58, 53, 100";
    EXPECT_EQ(std::count(pointerYs.begin(), pointerYs.end(), 20), 0) << "the pointer stays at the bars' height";
    EXPECT_GT(std::count(pointerYs.begin(), pointerYs.end(), 53), 0);
    EXPECT_EQ(MouseDriver.MaxY, 599) << "and reaches the whole screen after the release";
    EXPECT_EQ(UndoSteps(), 1u);
}

std::string DiffuseText;

TEST_F(SdlEditorTest, TheWheelStepsTheValueUnderThePointer) {
    FieldTextObserver = [](const std::string&, const std::string& field, const std::string& text, int16_t) {
        if (field == "Diff") DiffuseText = text;
    };
    std::vector<double> diffuse;
    auto then = [&](std::function<void()> push) {
        return [&, push] {
            diffuse.push_back(TextureParams.Diff);
            push();
        };
    };
    // Shift stays set until the following step because the wheel event is handled only after its
    // own step has returned. The five notches at (450, 300) must leave the value alone.
    Cycles = {then([] { PushWheel(207, 360, 1); }),
              then([] {}),
              then([] { PushWheel(207, 360, 1, true); }),
              then([] {}),
              then([] { SDL_SetModState(KMOD_LSHIFT), PushWheel(207, 360, 1); }),
              then([] { SDL_SetModState(KMOD_NONE); }),
              then([] { PushWheel(450, 300, 5); }),
              then([] {}),
              then([] {})};
    RunEditor();
    FieldTextObserver = nullptr;
    // The doubles are compared exactly, so each step must land on the same double as the decimal
    // literal, without accumulated rounding error.
    EXPECT_EQ(Distinct(diffuse), (std::vector<double>{0.6, 0.61, 0.62, 0.72}));
    EXPECT_EQ(DiffuseText, "0.72");
}

// A texture file dropped on the window reaches the editor through the event the window system sends.
TEST_F(SdlEditorTest, ATextureFileDroppedOnTheWindowOpensInTheEditor) {
    // Static, so the step that pushes the drop can use it without a capture.
    static std::string path;
    char folder[] = "/tmp/velmora-drop-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    path = std::string(folder) + "/stone.vtx";
    std::ifstream corpus(VELMORA_SOURCE_DIR "/fuzz/corpus/checker.vtx");
    const std::string text((std::istreambuf_iterator<char>(corpus)), std::istreambuf_iterator<char>());
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is dropped.
    std::ofstream(path) << text;
    ResetDesktop();
    Cycles = {[] { PushDrop(SDL_DROPFILE, path.c_str()); }, [] {}, [] {}};
    RunEditor();
    TextureSnapshot expected;
    ASSERT_TRUE(ParseTextureFile(text, expected));
    EXPECT_TRUE(SameTexture(CaptureTexture(), expected));
    EXPECT_EQ(UndoSteps(), 1u);
    EXPECT_EQ(WindowTitle(), "stone.vtx \u2014 Velmora");
    EXPECT_STREQ(SDL_GetWindowTitle(SdlWindow.Window), "stone.vtx \u2014 Velmora");
    std::filesystem::remove_all(folder);
}

int IdleRuns = 0;

TEST_F(SdlEditorTest, HeldMessagesAndFlashesKeepBackgroundWorkGoingForTheirWholeTime) {
    IdleRuns = 0;
    SetIdleHook([] { ++IdleRuns; });
    uint32_t start = Ticks();
    SetFieldText("Main", "General", "Loaded!", 1);
    EXPECT_GE(Ticks() - start, 1000u);
    // Twenty runs in 1000 ms, like five in 250 ms below, allow 50 ms between runs on average.
    EXPECT_GE(IdleRuns, 20) << "the idle hook ran all through the second";
    IdleRuns = 0;
    start = Ticks();
    FlashButton(*ButtonAt("Main", 145, 540), 250);  // "Gen"
    EXPECT_GE(Ticks() - start, 250u);
    EXPECT_GE(IdleRuns, 5);
}
}  // namespace
