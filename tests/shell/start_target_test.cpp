/*
 * Checks what a name given at the start turns into. PrepareStart either loads a texture file into
 * a StartRequest, which the editor then opens after its title, or makes a folder the current one.
 * The names are relative and the current folder changes, so each test works in a TempFolder.
 */
#include "shell/start_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/patterns.h"
#include "platform/files.h"
#include "shell/startup.h"
#include "support/harness.h"
#include "toolkit/screens.h"

namespace {

// A texture named on the command line is what the editor shows once the title is gone, as after "Load".
TEST(StartTarget, ATextureFileOpensAfterTheTitle) {
    TempFolder folder;
    std::ofstream("ROCK.VTX") << ReadFileBytes(VELMORA_SOURCE_DIR "/fuzz/corpus/checker.vtx");
    StartRequest start;
    std::string error;
    ASSERT_TRUE(PrepareStart("ROCK.VTX", start, error)) << error;
    ASSERT_TRUE(start.HasTexture);

    // The lambda below captures nothing, so it can reach the request only through a static.
    static StartRequest given;
    given = start;
    Script script;
    script.Enter().Idle();
    const HeadlessResult r = RunWith(script, [] { RunVelmora(given); });
    ASSERT_TRUE(r.Stopped) << "the editor waits for the mouse";
    EXPECT_EQ(FindScreen("Main")->Buttons[0].Caption, "checker");
    EXPECT_EQ(PatternIndex, CheckerPattern);
    // Comparing the written form covers every value a texture file stores.
    EXPECT_EQ(FormatTextureFile(CaptureTexture()), FormatTextureFile(start.Texture));
    EXPECT_EQ(TextsShownIn("WvSc").back(), "999.00");
}

TEST(StartTarget, AFolderBecomesTheCurrentFolder) {
    TempFolder folder;
    std::filesystem::create_directory("scenes");
    StartRequest start;
    std::string error;
    ASSERT_TRUE(PrepareStart("scenes", start, error)) << error;
    EXPECT_FALSE(start.HasTexture);
    EXPECT_EQ(CurrentFolder(), folder.Path + "/scenes");
    // Nothing asked, nothing done.
    ASSERT_TRUE(PrepareStart("", start, error));
    EXPECT_EQ(CurrentFolder(), folder.Path + "/scenes");
}

}  // namespace
