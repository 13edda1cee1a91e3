// warm_renderers_test.cpp — renderers that wait for their scene, staged by a stand-in that keeps the warm renderer's
// protocol (scene open, wait at the gate, then a picture of the scene handed over) and by one that cannot: changes
// reach a waiting renderer without a start of POV-Ray, idle renderers are stopped, and when renderers end or cannot
// wait the preview renders with runs of their own as before.
#include "render/warm_renderers.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "preview/preview_fixture.h"

namespace {

// Renders a flat picture of the scene it is given: darker for the cube's scene than for the sphere's, so each
// thumbnail shows whose scene it got. Run with +KFF it is a warm renderer: each frame holds its scene open, waits at
// the gate and renders the scene handed over, as POV-Ray does with the renderer's scene ("nowait" in the file mode:
// it gives up at once instead; "die": it dies as soon as a picture comes; "slowset0": the thumbnails' first set of
// files takes half a second). Runs note their ids in "pids" or
// "warm-pids" and keep the texture they rendered.
const char* const WarmStandIn = R"SH(#!/bin/sh
dir="$VELMORA_STANDIN_DIR"
for a; do case "$a" in +WT*) ;; +I*) in="${a#+I}";; +O*) out="${a#+O}";; +W*) w="${a#+W}";; +H*) h="${a#+H}";;
  +KFF*) warm=1;; esac; done
image() {
  if grep -q "object { RoundedCube }" "$2"; then g='\100'; else g='\200'; fi
  printf 'P6\n%s %s\n255\n' "$w" "$h" > "$1.part"; head -c $((w * h * 3)) /dev/zero | tr '\0' "$g" >> "$1.part"
  mv "$1.part" "$1"
}
texture() { grep -o 'texture[0-9]*\.inc' "$1" | head -n 1; }
if [ -z "$warm" ]; then echo $$ >> "$dir/pids"; cp "$(texture "$in")" "$dir/last.inc"; image "$out" "$in"; exit 0; fi
echo $$ >> "$dir/warm-pids"
[ "$(cat "$dir/mode" 2>/dev/null)" = nowait ] && exit 1
name="${in%.main}"
frame=1
while :; do
  exec 4<"$in"
  exec 3>"$name.gate"
  exec 3>&- 4<&-
  [ "$(cat "$dir/mode" 2>/dev/null)" = die ] && kill -9 $$
  cp "$(texture "$name.pov")" "$dir/last.inc"
  [ "$(cat "$dir/mode" 2>/dev/null)" = slowset0 ] && [ "$(texture "$name.pov")" = texture.inc ] && sleep 0.5
  image "${out%.ppm}$(printf %03d $frame).ppm" "$name.pov"
  frame=$((frame + 1))
done
)SH";

class WarmRendererTest : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        const std::string path = folder_ + "/povray-warm";
        std::ofstream(path) << WarmStandIn;
        chmod(path.c_str(), 0755);
        RendererPath = path;
        setenv("VELMORA_STANDIN_DIR", folder_.c_str(), 1);
        WarmRendererStats = WarmRendererCounts{};
    }
    void TearDown() override {
        unsetenv("VELMORA_STANDIN_DIR");
        PreviewTest::TearDown();
        for (const char* file : {"pids", "warm-pids"})
            for (int pid : Pids(file)) EXPECT_TRUE(kill(-pid, 0) == -1 && errno == ESRCH) << pid;
    }
    std::set<int> Pids(const char* file) const {
        std::ifstream in(folder_ + "/" + file);
        std::set<int> pids;
        for (int pid; in >> pid;) pids.insert(pid);
        return pids;
    }
    // The thumbnails show the sphere's and the cube's scene, each of the texture rendered last.
    void ExpectPicturesOfBothScenes(const char* when) const {
        int sphere[3], cube[3];
        ShownColor(Pixels[ThumbnailY + 50][ThumbnailX[0] + 50], sphere);
        ShownColor(Pixels[ThumbnailY + 50][ThumbnailX[1] + 50], cube);
        EXPECT_NEAR(sphere[0], 0x80, 2) << when;  // as near as the palette's 6-bit levels come
        EXPECT_EQ(cube[0], 0x40) << when;
        EXPECT_EQ(Preview.ShownText, PreviewTextureText()) << when;
        EXPECT_EQ(ReadFileBytes(folder_ + "/last.inc"), PreviewTextureText()) << when;
    }
};

// Polls the preview as the idle editor does until every renderer waits at its gate (a few seconds at most).
void WaitForAllRenderers() {
    EXPECT_TRUE(Eventually([] {
        PollPreview();
        return WarmRendererCount() > 0 && WaitingWarmRenderers() == WarmRendererCount();
    }));
}

// Changes until two renderers wait for the thumbnails. The first pictures may already have gone to a renderer that
// was quick to come to its gate, and then there is one renderer only until a job finds none waiting.
void WarmUpTwoRenderers() {
    WaitForAllRenderers();
    for (int i = 0; i < 5 && WaitingWarmRenderers() < 2; ++i) {
        TextureParams.Diff = 0.5 + 0.01 * i;
        SettlePreview();
        WaitForAllRenderers();
    }
    ASSERT_GE(WaitingWarmRenderers(), 2);
}

char ProcessState(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    return end == std::string::npos || end + 2 >= text.size() ? '?' : text[end + 2];
}

TEST_F(WarmRendererTest, ChangesGoToWaitingRenderersWithoutStartingTheRendererAgain) {
    uint32_t handed = 0, afterFirst = 0, afterSecond = 0;
    size_t coldRuns = 0;
    Script s;
    s.Enter().WaitForPreview().Do([&] {
        WarmUpTwoRenderers();
        handed = WarmRendererStats.HandedOver;
        coldRuns = Pids("pids").size();
        TextureParams.Diff = 0.7;
    });
    s.WaitForPreview().Idle().Do([&] {
        afterFirst = WarmRendererStats.HandedOver;
        ExpectPicturesOfBothScenes("first change");
        TextureParams.Diff = 0.8;  // the renderers are on their way back to the gate, or there already
    });
    s.WaitForPreview().Idle().Do([&] {
        afterSecond = WarmRendererStats.HandedOver;
        ExpectPicturesOfBothScenes("second change");
    });
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(afterFirst, handed + 2);
    EXPECT_EQ(afterSecond, handed + 4);
    EXPECT_EQ(Pids("pids").size(), coldRuns) << "no run of its own after the renderers waited";
    EXPECT_TRUE(std::filesystem::exists(Preview.Folder + "/sphere.ppm")) << "the image lands under the job's name";
}

// While the hand moves, the newest state renders beside the one on its way, on renderers that wait for it; the
// older pictures, coming after the newer ones, are not shown over them.
TEST_F(WarmRendererTest, WhileTheHandMovesTheNewestStateRendersBesideTheRunningOne) {
    constexpr int GreenX = 498;
    std::string newer;
    bool newerFirst = false, olderStillRunning = false, olderDone = false;
    std::string shownAfterOlder;
    Script s;
    // A first touch of the knob starts the renderers for half-size pictures; they all wait before the drag.
    s.Enter().WaitForPreview().Hold(GreenX, 95).Release(GreenX, 95).WaitForPreview().Do([&] {
        WaitForAllRenderers();
        std::ofstream(folder_ + "/mode") << "slowset0\n";
    });
    s.Hold(GreenX, 90).Move(GreenX, 80);  // level 90 renders on the first set of files, slowly
    s.Move(GreenX, 80);
    s.Steps.back().Before = [&] { newer = PreviewTextureText(); };  // level 80 starts beside it
    s.Move(GreenX, 80);
    s.Steps.back().Before = [&] {
        newerFirst = Eventually([&] {
            PollPreview();
            return Preview.ShownText == newer;
        });
        olderStillRunning = Preview.Sets[0].Jobs[0].State == JobState::Running;
        olderDone = Eventually([] {
            PollPreview();
            return Preview.Sets[0].Jobs[0].State != JobState::Running;
        });
        shownAfterOlder = Preview.ShownText;
    };
    s.Release(GreenX, 80).WaitForPreview().Idle();
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_TRUE(newerFirst);
    EXPECT_TRUE(olderStillRunning) << "the newer state did not wait for the older one";
    EXPECT_TRUE(olderDone);
    EXPECT_EQ(shownAfterOlder, newer) << "an older picture came after a newer one and was shown over it";
    EXPECT_EQ(Preview.ShownText, newer);
    EXPECT_FALSE(Preview.ShownHalf) << "full size once the hand rests";
}

TEST_F(WarmRendererTest, IdleRenderersAreStoppedAndGoOnWhenAPictureComes) {
    std::set<char> states;
    uint32_t handed = 0;
    Script s;
    s.Enter().WaitForPreview().Do([&] {
        WarmUpTwoRenderers();
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1300)) {
            PollPreview();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        for (int pid : Pids("warm-pids")) states.insert(ProcessState(pid));
        handed = WarmRendererStats.HandedOver;
        TextureParams.Diff = 0.7;
    });
    s.WaitForPreview().Idle().Do([&] { ExpectPicturesOfBothScenes("after the pause"); });
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    EXPECT_EQ(states, std::set<char>{'T'}) << "every waiting renderer is stopped";
    EXPECT_EQ(WarmRendererStats.HandedOver, handed + 2);
}

// Renderers that end while they wait, die with the picture they were given, or cannot wait at all: the pictures
// come from runs of their own, and nothing fails.
struct FallBack {
    const char* Name;
    const char* ModeAfterWarmUp;  // "nowait" is set from the start
    bool KillWaitingRenderers;
};

class WarmFallBackTest : public WarmRendererTest, public ::testing::WithParamInterface<FallBack> {};

void SetMode(const std::string& folder, const std::string& mode) { std::ofstream(folder + "/mode") << mode << "\n"; }

TEST_P(WarmFallBackTest, PicturesComeFromRunsOfTheirOwn) {
    const FallBack c = GetParam();
    const bool cannotWait = std::string(c.ModeAfterWarmUp) == "nowait";
    if (cannotWait) SetMode(folder_, "nowait");
    size_t coldRunsBefore = 0, coldRuns = 0, warmRuns = 0;
    uint32_t handedBefore = 0, handed = 0;
    Script s;
    s.Enter().WaitForPreview().Do([&] {
        if (!cannotWait) WarmUpTwoRenderers();
        SetMode(folder_, c.ModeAfterWarmUp);
        if (c.KillWaitingRenderers) {
            for (int pid : Pids("warm-pids")) kill(pid, SIGKILL);
            for (int pid : Pids("warm-pids")) EXPECT_TRUE(Eventually([pid] { return ProcessState(pid) == 'Z'; }));
        }
        coldRunsBefore = Pids("pids").size();
        handedBefore = WarmRendererStats.HandedOver;
        TextureParams.Diff = 0.7;
    });
    s.WaitForPreview().Idle().Do([&] {
        ExpectPicturesOfBothScenes("first change");
        EXPECT_EQ(Preview.DrawnStatus, "") << "nothing failed";
        coldRuns = Pids("pids").size() - coldRunsBefore;
        handed = WarmRendererStats.HandedOver - handedBefore;
        for (int i = 0; cannotWait && i < 2000 && WarmRendererCount() > 0; ++i) {  // the renderers that gave up are seen
            PollPreview();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        warmRuns = Pids("warm-pids").size();
        TextureParams.Diff = 0.8;
    });
    s.WaitForPreview().Idle().Do([&] { ExpectPicturesOfBothScenes("second change"); });
    const HeadlessResult r = RunVelmora(s);
    ASSERT_TRUE(r.Stopped) << r.StopReason;
    if (c.KillWaitingRenderers) {
        // The dead renderers are passed over: the first picture is a run of its own, and the renderer started in
        // their place takes the second one as soon as it has started, as its program has shown that it waits.
        EXPECT_EQ(coldRuns, 1u);
        EXPECT_EQ(handed, 1u);
        return;
    }
    EXPECT_EQ(coldRuns, 2u) << c.Name << ": each picture of the change a run of its own";
    EXPECT_EQ(handed, cannotWait ? 0u : 2u) << c.Name;
    if (!cannotWait) return;
    EXPECT_EQ(Pids("pids").size(), 6u);
    EXPECT_EQ(WarmRendererStats.HandedOver, 0u);
    EXPECT_EQ(Pids("warm-pids").size(), warmRuns) << "a renderer that cannot wait is not tried again";
}

INSTANTIATE_TEST_SUITE_P(Renderers, WarmFallBackTest,
                         ::testing::Values(FallBack{"EndedWhileWaiting", "", true},
                                           FallBack{"DiesWithThePicture", "die", false},
                                           FallBack{"CannotWait", "nowait", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
