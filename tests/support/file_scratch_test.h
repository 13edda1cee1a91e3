// file_scratch_test.h — each test in a fresh temporary folder of its own, with no file fault armed.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/files.h"
#include "support/harness.h"

class FileScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_.emplace();
        folder_ = scratch_->Path;
        InjectedFileFaults = FileFaults{};
    }
    void TearDown() override {
        InjectedFileFaults = FileFaults{};
        scratch_.reset();
    }
    std::optional<TempFolder> scratch_;
    std::string folder_;
};
