// view_settings_test.cpp — the large view's choices kept between runs in $XDG_CONFIG_HOME/velmora/view.conf: kept and
// used by the next run, a damaged file passed over with one line, a folder that cannot be written costing only the
// keeping.
#include "preview/view_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/folders.h"
#include "platform/system.h"
#include "preview/large_view.h"
#include "preview/preview_fixture.h"
#include "preview/scene_view.h"
#include "render/scene_fixture.h"
#include "toolkit/input.h"

namespace {

const HeadlessPoint OnCube{ThumbnailX[1] + 50, ThumbnailY + 50};
const HeadlessPoint SceneButton{383, 525}, SkyButton{527, 525}, TileButton{247, 525};

// Each test gets a config folder of its own under folder_, and the settings are switched on only
// between SetUp and TearDown, so these runs neither read nor change the choices of whoever runs
// them.
class ViewSettingsTest : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
        ViewSettingsEnabled = true;
        LargeView = LargeViewState{};
        SceneView = SceneViewState{};
        // A quarter of the view each way keeps the pictures small: in a 640 pixel view the
        // full-size step is 160 pixels wide and the smallest 20.
        SceneView.MaxWidth = LargeWidth / 4, SceneView.MaxHeight = LargeHeight / 4;
        // A flat picture of any size at once, wherever it is asked for.
        const std::string flat = folder_ + "/flat";
        // The +KFF run is refused, so each picture is a run of its own. +WT* has to be matched
        // before +W*, or the thread count would be taken for the width. The body is w*h*3 zero
        // bytes, 900 for a 20 by 15 picture, and the file gets its final name only once complete.
        WriteText(flat, "#!/bin/sh\ncase \"$*\" in *+KFF*) exit 1 ;; esac\n"
                        "for a; do case \"$a\" in +WT*) ;; +O*) o=\"${a#+O}\";; +W*) w=\"${a#+W}\";; +H*) h=\"${a#+H}\";; "
                        "esac; done\nprintf 'P6\\n%s %s\\n255\\n' $w $h > $o.p; head -c $((w*h*3)) /dev/zero >> $o.p; "
                        "mv $o.p $o\n");
        chmod(flat.c_str(), 0755);
        RendererPath = flat;
        // The tests compare the whole list of lines, so one left by an earlier test would fail
        // them.
        ConsoleLines.clear();
    }
    // The switch and the variable are cleared as well as the view paused, because they belong to
    // the process and would otherwise carry over into later tests.
    void TearDown() override {
        PauseSceneView();
        ViewSettingsEnabled = false;
        unsetenv("XDG_CONFIG_HOME");
        PreviewTest::TearDown();
    }
};

// Runs the script and returns how many prompts it raised. The count is static so that a lambda
// without captures can reach it, which is why each call sets it to zero first. EXPECT is used
// because ASSERT does not compile in a function that returns a value.
int PromptsDuring(Script& s) {
    static int prompts;
    prompts = 0;
    PromptObserver = [](const std::string&, const std::string&, const std::string&, int16_t) { ++prompts; };
    const HeadlessResult r = RunVelmora(s);
    PromptObserver = nullptr;
    EXPECT_TRUE(r.Stopped) << r.StopReason;
    return prompts;
}

TEST_F(ViewSettingsTest, TheChoicesAreKeptAndTheNextRunOpensWithThem) {
    const SceneFixture f = MakeSceneFixture(folder_);
    UseViewChoices(LoadViewChoices());  // none yet: the defaults
    Script first;
    first.Enter().WaitForPreview().Click(OnCube.X, OnCube.Y).Click(SkyButton.X, SkyButton.Y);
    first.Click(SceneButton.X, SceneButton.Y).Type(f.Scene + "\r").Do(SettleLargeView).Key(27).Idle();
    EXPECT_EQ(PromptsDuring(first), 1) << "the first time, the scene is asked for";
    EXPECT_EQ(ReadFileBytes(folder_ + "/config/velmora/view.conf"),
              "# Velmora's large view, kept between runs\nshape=scene\nbackdrop=sky\nscene=" + f.Scene + "\n");

    // The next run: a thumbnail opens the scene at once.
    LargeView = LargeViewState{};
    // With LargeView back at its defaults, the scene and the sky can only come from the file the
    // first run wrote.
    UseViewChoices(LoadViewChoices());
    Script second;
    second.Enter().WaitForPreview().Click(OnCube.X, OnCube.Y).Do(SettleLargeView).Idle().Key(27).Idle();
    EXPECT_EQ(PromptsDuring(second), 0);
    EXPECT_EQ(SceneView.ShownStep, 0);
    EXPECT_EQ(SceneView.Scene.Path, f.Scene);
    EXPECT_EQ(LargeView.Backdrop, PreviewBackdrop::Sky);

    // Our own stage again: the shape no thumbnail shows is the one the view opens on next time.
    Script third;
    third.Enter().WaitForPreview().Click(OnCube.X, OnCube.Y).Click(TileButton.X, TileButton.Y).Key(27).Idle();
    PromptsDuring(third);
    // Read from the file again rather than from LargeView, so the checks below cover what was
    // written.
    const ViewChoices kept = LoadViewChoices();
    EXPECT_FALSE(kept.ShowScene);
    EXPECT_EQ(kept.Shape, PreviewShape::Tile);
    EXPECT_EQ(kept.Scene, f.Scene) << "the scene stays known for the next \"Scene\"";
    EXPECT_TRUE(ConsoleLines.empty());
}

TEST_F(ViewSettingsTest, ADamagedFileIsPassedOverWithOneLine) {
    const std::string path = folder_ + "/config/velmora/view.conf";
    MakeFolders(folder_ + "/config/velmora");
    // One bad line discards the whole file: "shape=tile" followed by a relative scene path gives
    // the sphere, not the tile. The text with a zero byte is built with its length, 12, since a
    // plain literal would end at that byte and lose the very thing being tested.
    struct Case {
        std::string Text, Said;  // Said: "" when the file is good
        PreviewShape Shape;
    } cases[] = {
        {"shape=cone\n", "damaged at line 1", PreviewShape::Sphere},
        {"# mine\nbackdrop=sea\n", "damaged at line 2", PreviewShape::Sphere},
        {"shape=tile\nscene=relative.pov\n", "damaged at line 2", PreviewShape::Sphere},
        {"shape=tile\njust words\n", "damaged at line 2", PreviewShape::Sphere},
        {std::string("shape=cube\0\n", 12), "damaged at line 1", PreviewShape::Sphere},
        {"zoom=2\nshape=tile\n", "", PreviewShape::Tile},  // a later version's key is passed over
    };
    for (const Case& c : cases) {
        WriteText(path, c.Text);
        ConsoleLines.clear();
        const ViewChoices read = LoadViewChoices();
        EXPECT_EQ(read.Shape, c.Shape) << c.Text;
        const std::vector<std::string> said =
            c.Said.empty() ? std::vector<std::string>{}
                           : std::vector<std::string>{"velmora: " + path + ": " + c.Said + "; the large view starts as new"};
        EXPECT_EQ(ConsoleLines, said) << c.Text;
    }
    // The file has to go first, as mkdir fails on a name already taken; the path then exists but
    // is a folder.
    std::remove(path.c_str());
    mkdir(path.c_str(), 0700);
    ConsoleLines.clear();
    LoadViewChoices();
    EXPECT_EQ(ConsoleLines, std::vector<std::string>{"velmora: " + path + ": not a settings file; the large view starts as new"});
}

TEST_F(ViewSettingsTest, AFolderThatCannotBeWrittenCostsOnlyTheKeeping) {
    // A plain file stands where a parent folder is needed, so the config folder cannot be created,
    // whatever rights the user running the test has. Loading from there must stay silent, since
    // the only line expected at the end is the one about writing.
    WriteText(folder_ + "/plain", "a file where the config folder would be\n");
    setenv("XDG_CONFIG_HOME", (folder_ + "/plain/config").c_str(), 1);
    UseViewChoices(LoadViewChoices());
    Script s;
    s.Enter().WaitForPreview().Click(OnCube.X, OnCube.Y).Click(SkyButton.X, SkyButton.Y);
    s.Click(TileButton.X, TileButton.Y).Do(SettleLargeView).Key(27).Idle();
    PromptsDuring(s);
    EXPECT_EQ(LargeView.Backdrop, PreviewBackdrop::Sky);
    EXPECT_EQ(LargeView.Shape, PreviewShape::Tile);
    EXPECT_EQ(ConsoleLines, std::vector<std::string>{"velmora: cannot write " + folder_ +
                                                     "/plain/config/velmora/view.conf: Not a directory"})
        << "said once a run";
}

}  // namespace
