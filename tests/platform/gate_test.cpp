// gate_test.cpp — the gate a warm renderer waits at: a child that opens it for writing waits until the program
// opens it, and the program sees the child pass.
#include "platform/gate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/process.h"
#include "support/harness.h"

namespace {
// A child that opens the gate for writing waits there until the program opens it; then the program sees it pass.
TEST(Gate, AChildWaitsAtTheGateUntilItIsOpenedAndIsSeenPassing) {
    TempFolder folder;
    const std::string gate = folder.Path + "/gate";
    std::string error;
    ASSERT_TRUE(MakeGate(gate, error)) << error;
    EXPECT_FALSE(MakeGate(gate, error));
    EXPECT_NE(error.find("File exists"), std::string::npos) << error;
    ProcessLaunch launch;
    launch.Program = "/bin/sh";
    launch.Args = {"-c", "touch ready; exec 3>gate; exec 3>&-; touch passed; exec sleep 60"};
    launch.Folder = folder.Path;
    const int id = StartProcess(launch, error);
    ASSERT_GT(id, 0) << error;
    ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(folder.Path + "/ready"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(folder.Path + "/passed")) << "nobody opened the gate";
    const int open = OpenGate(gate);
    ASSERT_GE(open, 0);
    EXPECT_TRUE(Eventually([&] { return GatePassed(open); }));
    EXPECT_TRUE(Eventually([&] { return std::filesystem::exists(folder.Path + "/passed"); }));
    CloseGate(open);
    EndProcess(id);
}
}  // namespace
