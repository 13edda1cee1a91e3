/*
 * Feeds argument lists to ParseCommandLine and checks the record each one yields, from the run
 * mode to the files, numbers and flags beside it. One variable is overwritten by each parse, so a
 * check speaks only for the list parsed last before it. Lists that must fail appear only through
 * the mode they give.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace {

// What a good command line leaves in the record; the mistakes are run through the built program in tests/cli.
TEST(ParseCommandLine, OptionsAndTheArgumentLandInTheRecord) {
    CommandLine line = ParseCommandLine({"--fullscreen", "--scale", "3", "--povray=/opt/povray/bin/povray", "scenes"});
    EXPECT_EQ(line.Mode, RunMode::Editor);
    EXPECT_TRUE(line.FullScreen);
    EXPECT_EQ(line.Scale, 3);
    EXPECT_EQ(line.PovrayPath, "/opt/povray/bin/povray");
    EXPECT_EQ(line.Target, "scenes");

    // After "--" an argument with a leading dash counts as the target, and the value 16 comes in
    // the "=" form here, where the list above had it as a separate argument.
    line = ParseCommandLine({"--scale=16", "--", "-odd name.VTX"});
    EXPECT_EQ(line.Mode, RunMode::Editor);
    EXPECT_EQ(line.Scale, 16);
    EXPECT_EQ(line.Target, "-odd name.VTX");

    line = ParseCommandLine({"STONE.INC:ROCK"});
    EXPECT_EQ(line.Target, "STONE.INC:ROCK");

    // "010" must come out as 10; read as octal it would be 8.
    line = ParseCommandLine({"-o", "LIB.INC", "--export", "A.VTX", "--name", "ROCK", "--mandel", "010", "--append",
                             "--povray", "povray"});
    EXPECT_EQ(line.Mode, RunMode::Export);
    EXPECT_EQ(line.ExportFile, "A.VTX");
    EXPECT_EQ(line.OutputFile, "LIB.INC");
    EXPECT_EQ(line.TextureName, "ROCK");
    EXPECT_EQ(line.MandelValue, 10);
    EXPECT_TRUE(line.Append);

    // The seed is 2^32 - 1, the largest 32-bit unsigned value, and the lock letters count in
    // either case.
    line = ParseCommandLine({"--vary", "A.VTX", "--count=19", "--strength", "strong", "--lock", "P,n", "--seed", "4294967295",
                             "-o", "OUT"});
    EXPECT_EQ(line.Mode, RunMode::Vary);
    EXPECT_EQ(line.VaryFile, "A.VTX");
    EXPECT_EQ(line.VaryCount, 19);
    EXPECT_EQ(line.Vary.Strength, VaryStrength::Strong);
    EXPECT_EQ(line.Vary.Locks, PartLock(PatternPart) | PartLock(NormalPart));
    EXPECT_TRUE(line.VarySeedGiven);
    EXPECT_EQ(line.VarySeed, 4294967295u);
    EXPECT_EQ(line.OutputFile, "OUT");
    line = ParseCommandLine({"--vary", "A.VTX", "--count", "1", "-o", "OUT"});
    EXPECT_EQ(line.Vary.Strength, VaryStrength::Medium);
    EXPECT_EQ(line.Vary.Locks, 0u);
    EXPECT_FALSE(line.VarySeedGiven);
    line = ParseCommandLine({"--render", "A.VTX", "--scene", "my scene.pov", "-o", "A.PNG", "--size", "80x60"});
    EXPECT_EQ(line.Mode, RunMode::Render);
    EXPECT_EQ(line.SceneFile, "my scene.pov");
    EXPECT_TRUE(line.SizeGiven);
    line = ParseCommandLine({"--scene=column.pov", "scenes"});
    EXPECT_EQ(line.Mode, RunMode::Editor);
    EXPECT_EQ(line.SceneFile, "column.pov");

    EXPECT_EQ(ParseCommandLine({}).Mode, RunMode::Editor);
    // Order decides: "--version" wins before the bad scale is reached, while the reverse order is
    // an error.
    EXPECT_EQ(ParseCommandLine({"--version", "--scale", "x"}).Mode, RunMode::Version);
    EXPECT_EQ(ParseCommandLine({"--scale", "x", "--version"}).Mode, RunMode::UsageError);
}

}  // namespace
