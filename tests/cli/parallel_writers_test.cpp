// parallel_writers_test.cpp — many velmora --export started at once on one output, as make -j starts them: each
// writer waits for the one before it, so every one that says it succeeded has its texture in the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "cli/run_program.h"
#include "output/include_reader.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

constexpr int Writers = 64;

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A texture to export and a library, hard-linked into another folder or alone there.
void PrepareLibrary(bool hardLinked) {
    WriteText("stone.vtx", ReadFileBytes(VELMORA_SOURCE_DIR "/fuzz/corpus/checker.vtx"));
    WriteText("LIB.INC", "// the library\r\n");
    fs::create_directory("shelf");
    if (hardLinked) ASSERT_EQ(link("LIB.INC", "shelf/SAME.INC"), 0);
}

// Starts every writer before waiting for any; a hard-linked library is written through its name in another folder
// by every other writer.
std::vector<ProgramRun> WriteAtOnce(bool append, bool hardLinked) {
    std::vector<StartedProgram> started;
    for (int i = 0; i < Writers; ++i) {
        const std::string output = hardLinked && i % 2 ? "shelf/SAME.INC" : "LIB.INC";
        std::vector<std::string> args = {"--export", "stone.vtx", "--name", "T" + std::to_string(i), "-o", output};
        if (append) args.push_back("--append");
        started.push_back(StartProgram(args));
    }
    std::vector<ProgramRun> runs;
    for (const StartedProgram& s : started) runs.push_back(FinishProgram(s));
    return runs;
}

TEST(ParallelWriters, EveryAppendThatSucceededIsInTheLibrary) {
    for (bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "hard-linked" : "one name");
        TempFolder folder;
        PrepareLibrary(hardLinked);

        const std::vector<ProgramRun> runs = WriteAtOnce(true, hardLinked);
        for (const ProgramRun& run : runs) {
            EXPECT_EQ(run.ExitCode, 0) << run.Err;
            EXPECT_EQ(run.Err, "");
        }
        const std::string library = ReadFileBytes("LIB.INC");
        EXPECT_EQ(library.find('\0'), std::string::npos) << "a writer wrote at a size it saw before another's append";
        std::vector<IncludeTexture> textures;
        ASSERT_TRUE(ParseIncludeFile(library, textures)) << "the library no longer loads";
        std::set<std::string> declared;
        for (const IncludeTexture& t : textures) declared.insert(t.Name);
        EXPECT_EQ(textures.size(), size_t{Writers});
        EXPECT_EQ(declared.size(), size_t{Writers}) << "each texture once";
        if (hardLinked) EXPECT_EQ(ReadFileBytes("shelf/SAME.INC"), library);
        EXPECT_EQ(Names("."), (std::vector<std::string>{"LIB.INC", "shelf", "stone.vtx"})) << "nothing left behind";
        EXPECT_EQ(Names("shelf"), hardLinked ? std::vector<std::string>{"SAME.INC"} : std::vector<std::string>{});
    }
}

TEST(ParallelWriters, ReplacingWritersLeaveOneWritersWholeFile) {
    for (bool hardLinked : {false, true}) {
        SCOPED_TRACE(hardLinked ? "hard-linked" : "one name");
        TempFolder folder;
        PrepareLibrary(hardLinked);
        // The bytes each writer would leave alone differ only in the declared name.
        const ProgramRun alone = RunProgram({"--export", "stone.vtx", "--name", "T0"});
        ASSERT_EQ(alone.ExitCode, 0) << alone.Err;
        const size_t at = alone.Out.find("#declare T0 =");
        ASSERT_NE(at, std::string::npos);
        std::set<std::string> whole;
        for (int i = 0; i < Writers; ++i) whole.insert(std::string(alone.Out).replace(at + 9, 2, "T" + std::to_string(i)));

        for (const ProgramRun& run : WriteAtOnce(false, hardLinked)) EXPECT_EQ(run.ExitCode, 0) << run.Err;
        const std::string result = ReadFileBytes("LIB.INC");
        EXPECT_TRUE(whole.count(result)) << "not one writer's bytes:\n" << result;
        if (hardLinked) EXPECT_EQ(ReadFileBytes("shelf/SAME.INC"), result);
        EXPECT_EQ(Names("."), (std::vector<std::string>{"LIB.INC", "shelf", "stone.vtx"})) << "nothing left behind";
    }
}

}  // namespace
