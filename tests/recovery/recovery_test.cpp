// recovery_test.cpp — the recovery file through whole runs of the program: kept current, kept or removed at the
// exit, offered after a crash, restored with its history, and passed over when it cannot be trusted.
#include "recovery/recovery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "editor/color_map.h"
#include "editor/history.h"
#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "editor/undo_command.h"
#include "output/texture_file.h"
#include "preview/preview.h"
#include "platform/background_write.h"
#include "platform/process.h"
#include "platform/system.h"
#include "recovery/recovery_file.h"
#include "render/renderer.h"
#include "support/child_run.h"
#include "support/harness.h"
#include "toolkit/input.h"

namespace {

namespace fs = std::filesystem;

const char* const Question = "Recover unsaved texture? (Y/N)";
const std::string CtrlZ(1, static_cast<char>(UndoKey));

std::vector<std::string> Asked;
void NotePrompt(const std::string&, const std::string&, const std::string& prompt, int16_t) { Asked.push_back(prompt); }

// Each test with a state folder of its own and a current folder of its own.
class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* state = std::getenv("XDG_STATE_HOME");
        savedState_ = state ? state : "";
        hadState_ = state != nullptr;
        setenv("XDG_STATE_HOME", state_.Path.c_str(), 1);
        home_ = state_.Path + "/velmora";
        RecoveryEnabled = true;
        PromptObserver = NotePrompt;
        Asked.clear();
    }
    void TearDown() override {
        RecoveryEnabled = false;
        StartRecovery();  // lets go of a session a stopped run left open
        PromptObserver = nullptr;
        if (hadState_)
            setenv("XDG_STATE_HOME", savedState_.c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
    }
    // Runs the program; a run that stops (the script used up) is the crash of the next run.
    HeadlessResult Run(const Script& script) {
        Asked.clear();
        return RunVelmora(script);
    }
    bool WasAsked() const { return std::count(Asked.begin(), Asked.end(), Question) > 0; }
    std::vector<std::string> Folders() const {
        std::vector<std::string> names;
        if (fs::exists(home_))
            for (const auto& entry : fs::directory_iterator(home_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // What this editor's own file holds once the writer is done.
    RecoveryRecord OwnFile() const {
        FinishBackgroundWrites();
        RecoveryRecord record;
        EXPECT_TRUE(ParseRecoveryFile(ReadFileBytes(RecoveryFolder() + "/" + RecoveryFileName), record));
        return record;
    }
    TempFolder state_, work_;
    std::string home_, savedState_;
    bool hadState_ = false;
};

Script& Edits(Script& s) {
    s.ClickButton("Diffuse").Type("0.37\r");
    s.Click(50, 70);                    // the pattern moves on
    s.Click(148, 110).Type("40\r");     // transparency of entry 2, which becomes current
    s.ClickButton("B_Scale").Type("12.25\r");
    return s.Idle();
}

// Killed outright, the editor leaves its whole state; the next start asks, and Y brings back the texture, the
// entry and the history, so Ctrl+Z goes on across the crash.
TEST_F(RecoveryTest, AfterAKillTheNextStartRecoversTextureEntryAndHistory) {
    const ChildOutcome killed = RunInChild([] {
        Script s;
        Edits(s.Enter());
        RunVelmora(s);
        WriteText("expected", FormatTextureFile(CaptureTexture()) + std::to_string(CurrentEntry));
        FinishBackgroundWrites();  // at least the time the file takes to be written
        raise(SIGKILL);
        return 0;
    });
    ASSERT_EQ(killed.Signal, SIGKILL) << killed.Describe();
    ASSERT_EQ(Folders().size(), 1u);

    Script s;
    s.Enter();
    Run(s);  // the question waits for its answer; the run stops like a crash, and the file stays for the next
    SaveScreen("recovery-question");
    s.Type("x\r\ry\r").Idle();  // other answers ask again
    Run(s);
    EXPECT_EQ(std::count(Asked.begin(), Asked.end(), Question), 3);
    EXPECT_EQ(FormatTextureFile(CaptureTexture()) + std::to_string(CurrentEntry), ReadFileBytes("expected"));
    EXPECT_DOUBLE_EQ(TextureParams.BSca, 12.25);
    EXPECT_EQ(UndoSteps(), 4u);
    EXPECT_EQ(LastTextIn("BSca"), "12.25") << "the recovered texture is shown";
    EXPECT_EQ(Folders(), std::vector<std::string>{fs::path(RecoveryFolder()).filename()}) << "the old file is gone";
    EXPECT_DOUBLE_EQ(OwnFile().Current.Texture.Params.BSca, 12.25) << "it lives on in this editor's own file";

    Script undo = s;
    undo.TypeAhead(CtrlZ + CtrlZ).Idle();
    Run(undo);  // the run before stopped like a crash: it is offered again
    EXPECT_NE(TextureParams.BSca, 12.25);
    EXPECT_EQ(TextureParams.ColorMap[2].Filter, 0);
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.37);
    EXPECT_EQ(PatternIndex, 2);
}

// Quit keeps its flow; the file stays only when the texture holds something no file has.
TEST_F(RecoveryTest, AQuitKeepsTheFileOnlyForUnsavedWork) {
    const struct {
        const char* Name;
        void (*Session)(Script&);
        bool Kept;
    } cases[] = {
        {"no change", [](Script&) {}, false},
        {"a change", [](Script& s) { s.ClickButton("Diffuse").Type("0.37\r"); }, true},
        {"a change, saved", [](Script& s) { s.ClickButton("Diffuse").Type("0.37\r").ClickButton("Save").Type("t\r"); }, false},
        {"a change, generated", [](Script& s) { s.ClickButton("Diffuse").Type("0.37\r").ClickButton("Gen").Type("g\rg\r"); }, false},
        {"a change, appended", [](Script& s) { s.ClickButton("Diffuse").Type("0.37\r").ClickButton("Append").Type("a\ra\r"); }, false},
        {"saved, then changed", [](Script& s) { s.ClickButton("Save").Type("t\r").ClickButton("Ambient").Type("0.2\r"); }, true},
        {"a change undone", [](Script& s) { s.ClickButton("Diffuse").Type("0.37\r").TypeAhead(CtrlZ); }, false},
        {"loaded", [](Script& s) { s.ClickButton("Load").Type("s\r"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder work;
        Script saved;
        saved.Enter().ClickButton("Bumps").Type("0.5\r").ClickButton("Save").Type("s\r").ClickButton("Quit").Enter();
        ASSERT_EQ(Run(saved).ExitCode, 0);
        ASSERT_TRUE(Folders().empty());

        Script s;
        s.Enter();
        c.Session(s);
        s.ClickButton("Quit").Enter();
        const HeadlessResult r = Run(s);
        EXPECT_TRUE(r.Exited);
        EXPECT_EQ(r.ExitCode, 0);
        EXPECT_FALSE(WasAsked()) << "no new question on the way out";
        EXPECT_EQ(Folders().size(), c.Kept ? 1u : 0u);
        EXPECT_EQ(RecoveryFolder(), "");

        Script next;
        next.Enter();
        if (c.Kept) next.Type("n\r");
        next.ClickButton("Quit").Enter();
        EXPECT_TRUE(Run(next).Exited);
        EXPECT_EQ(WasAsked(), c.Kept) << "the next start offers it as after a crash";
        EXPECT_TRUE(Folders().empty()) << "N discards it";
    }
}

// The file is current while a prompt waits.
TEST_F(RecoveryTest, TheFileHoldsEveryChangeBeforeTheNextPrompt) {
    Script s;
    s.Enter().ClickButton("Diffuse").Type("0.37\r").ClickButton("Spread").Click(238, 70);
    s.TypeAhead(CtrlZ).ClickButton("Ambient").Type("0.");
    Run(s);
    const RecoveryRecord record = OwnFile();
    EXPECT_DOUBLE_EQ(record.Current.Texture.Params.Diff, 0.37);
    ASSERT_EQ(record.Undo.size(), 1u);
    ASSERT_EQ(record.Redo.size(), 1u);
    EXPECT_TRUE(SameEditState(record.Current, record.Redo.front().Before)) << "the spread was undone";
    EXPECT_TRUE(SameTexture(record.Saved, record.Undo.front().Before.Texture)) << "the start texture is the saved one";
}

// Makes the folder an editor that died would have left: the marker nobody holds and the recovery file.
std::string LeaveBehind(const std::string& home, const std::string& name, const std::string& text, int daysOld) {
    const std::string folder = home + "/" + name;
    fs::create_directories(folder);
    WriteText(folder + "/.velmora-owner", "");
    if (!text.empty()) WriteText(folder + "/" + RecoveryFileName, text);
    const struct timespec when[2] = {{std::time(nullptr) - daysOld * 86400L, 0}, {std::time(nullptr) - daysOld * 86400L, 0}};
    utimensat(AT_FDCWD, (folder + "/" + RecoveryFileName).c_str(), when, 0);
    return folder;
}

RecoveryRecord Unsaved(double diffuse) {
    RecoveryRecord record;
    record.Current.Texture.Params.Diff = diffuse;
    record.Current.Texture.PatternIndex = 1;
    record.Saved.PatternIndex = 1;
    return record;
}

// Of several, the newest unsaved is offered and the others wait; what is over 30 days old or holds nothing unsaved
// goes; a file that cannot be trusted and a running editor's folder are left alone, without a question.
TEST_F(RecoveryTest, TheNewestUnsavedIsOfferedAndTheRestSortedOut) {
    fs::create_directories(home_);
    const std::string good = FormatRecoveryFile(Unsaved(0.41));
    std::string damaged = good;
    damaged[good.find("0.41")] = '7';
    RecoveryRecord same = Unsaved(0.5);
    same.Saved = same.Current.Texture;
    LeaveBehind(home_, "editor-newest", good, 1);
    LeaveBehind(home_, "editor-older", FormatRecoveryFile(Unsaved(0.42)), 2);
    LeaveBehind(home_, "editor-ancient", FormatRecoveryFile(Unsaved(0.43)), 31);
    LeaveBehind(home_, "editor-saved", FormatRecoveryFile(same), 1);
    LeaveBehind(home_, "editor-damaged", damaged, 0);
    LeaveBehind(home_, "editor-cut", good.substr(0, good.size() / 2), 0);
    LeaveBehind(home_, "editor-later", "Velmora recovery 2\n" + good.substr(good.find('\n') + 1), 0);
    LeaveBehind(home_, "editor-foreign", "a diary\n", 0);
    LeaveBehind(home_, "editor-running", FormatRecoveryFile(Unsaved(0.44)), 0);
    const int running = open((home_ + "/editor-running/.velmora-owner").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(running, LOCK_EX), 0);

    Script s;
    s.Enter().Type("y\r").ClickButton("Quit").Enter();
    Run(s);
    EXPECT_EQ(std::count(Asked.begin(), Asked.end(), Question), 1);
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.41);
    const std::vector<std::string> left = {"editor-cut",   "editor-damaged", "editor-foreign",
                                           "editor-later", "editor-older",   "editor-running"};
    std::vector<std::string> after = Folders();
    after.erase(std::remove_if(after.begin(), after.end(), [&](const std::string& n) {
                    return std::find(left.begin(), left.end(), n) == left.end();
                }),
                after.end());
    EXPECT_EQ(after, left) << "the recovered texture is unsaved still, so this editor kept a folder of its own too";
    EXPECT_EQ(Folders().size(), left.size() + 1);
    EXPECT_EQ(ReadFileBytes(home_ + "/editor-damaged/" + RecoveryFileName), damaged);

    Script next;
    next.Enter().Type("y\r").Idle();
    Run(next);
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.41) << "this editor's own kept file is the newest now";
    close(running);
}

// Two editors that died within one second: the one whose file was written last is offered, whatever the names of
// their folders.
TEST_F(RecoveryTest, TheNewestIsOfferedFirstWithinTheSameSecond) {
    fs::create_directories(home_);
    const time_t second = std::time(nullptr) - 60;
    const struct {
        const char* Name;
        double Diffuse;
        long Nanoseconds;
    } left[] = {{"editor-a", 0.41, 500000000}, {"editor-b", 0.42, 100000000}, {"editor-c", 0.43, 900000000}};
    for (const auto& l : left) {
        const std::string folder = LeaveBehind(home_, l.Name, FormatRecoveryFile(Unsaved(l.Diffuse)), 0);
        const struct timespec when[2] = {{second, l.Nanoseconds}, {second, l.Nanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, (folder + "/" + RecoveryFileName).c_str(), when, 0), 0);
    }
    Script s;
    s.Enter().Type("y\r").Idle();
    Run(s);
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.43) << "editor-c wrote last";
}

// A signal that ends the editor (a closed terminal, Ctrl+C, SIGTERM) is an ending like closing the window: the
// renders' folders go, and the recovery file stays exactly when something is unsaved.
TEST_F(RecoveryTest, AnEndSignalIsAnOrderlyEnding) {
    const struct {
        int Signal;
        bool Unsaved;
    } cases[] = {{SIGHUP, true}, {SIGHUP, false}, {SIGTERM, true}, {SIGINT, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Signal) + (c.Unsaved ? " unsaved" : " saved"));
        TempFolder temporary;
        const ChildOutcome ended = RunInChild([&] {
            setenv("TMPDIR", temporary.Path.c_str(), 1);
            PreviewEnabled = true;
            RendererPath = "/no/such/povray";
            CatchEndSignals();
            Script s;
            s.Enter();
            if (c.Unsaved) s.ClickButton("Diffuse").Type("0.37\r");
            s.Do([&] { raise(c.Signal); }).Idle().Idle();
            const HeadlessResult r = RunVelmora(s);
            return r.Exited ? r.ExitCode : 100;
        });
        EXPECT_TRUE(ended.Exited && ended.Code == 0) << ended.Describe();
        EXPECT_TRUE(fs::is_empty(temporary.Path)) << "the preview's folder is left behind";
        ASSERT_EQ(Folders().size(), c.Unsaved ? 1u : 0u);
        if (!c.Unsaved) continue;
        RecoveryRecord record;
        ASSERT_TRUE(ParseRecoveryFile(ReadFileBytes(home_ + "/" + Folders()[0] + "/" + RecoveryFileName), record));
        EXPECT_DOUBLE_EQ(record.Current.Texture.Params.Diff, 0.37);
        fs::remove_all(home_ + "/" + Folders()[0]);
    }
}

// Without a recovery folder the editor works as before and says so once.
TEST_F(RecoveryTest, ARecoveryFolderThatCannotBeWrittenCostsOnlyRecovery) {
    WriteText(state_.Path + "/velmora", "a file where the folder should be");
    Script s;
    s.Enter().ClickButton("Diffuse").Type("0.37\r").ClickButton("Save").Type("s\r").ClickButton("Ambient").Type("0.2\r");
    s.ClickButton("Quit").Enter();
    const HeadlessResult r = Run(s);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(ShownInGeneral("Saved!"));
    EXPECT_DOUBLE_EQ(TextureParams.Ambi, 0.2);
    const std::vector<std::string> texts = TextsShownIn("General");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), RecoveryOffMessage), 1);
    EXPECT_EQ(ConsoleLines.size(), 1u);

    // A folder that goes away under a running editor: its writes fail, and that too is said once.
    fs::remove(state_.Path + "/velmora");
    Script gone;
    gone.Enter().Do([] { fs::remove_all(RecoveryFolder()); });
    for (int i = 0; i < 3; ++i) gone.ClickButton("Diffuse").Type("0." + std::to_string(i + 1) + "\r").Do([] { FinishBackgroundWrites(); });
    gone.Idle().Idle();
    Run(gone);
    const std::vector<std::string> again = TextsShownIn("General");
    EXPECT_EQ(std::count(again.begin(), again.end(), RecoveryOffMessage), 1);
    EXPECT_DOUBLE_EQ(TextureParams.Diff, 0.3);
}

}  // namespace
