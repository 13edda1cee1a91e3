// thumbnail_test.cpp — velmora --thumbnail run as a desktop's thumbnail service runs it: the command from the
// installed .thumbnailer file, under bubblewrap with only the system's files read-only, the input read-only and the
// output folder as /tmp, no home folder and no network.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/run_program.h"
#include "output/texture_file.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

const char* const Bwrap = "/usr/bin/bwrap";
const char* const SandboxInput = "/tmp/gnome-desktop-file-to-thumbnail.vtx";
const char* const SandboxOutput = "/tmp/gnome-desktop-thumbnailer.png";

// The build folder stands in for the installed program, mounted where the sandbox's /tmp cannot cover it (a build
// folder may well lie under /tmp).
const char* const SandboxBuild = "/opt/velmora-build";

// The sandbox GNOME's thumbnail service builds.
std::vector<std::string> Sandbox(const std::string& input, const std::string& outFolder) {
    return {Bwrap, "--ro-bind", "/usr", "/usr", "--symlink", "usr/lib", "/lib", "--symlink", "usr/lib64", "/lib64",
            "--symlink", "usr/bin", "/bin", "--symlink", "usr/sbin", "/sbin",
            "--ro-bind-try", "/etc/ld.so.cache", "/etc/ld.so.cache", "--ro-bind-try", "/etc/alternatives",
            "/etc/alternatives", "--proc", "/proc", "--dev", "/dev", "--chdir", "/", "--setenv", "GIO_USE_VFS", "local",
            "--unshare-all", "--die-with-parent", "--ro-bind", VELMORA_BUILD_DIR, SandboxBuild,
            "--bind", outFolder, "/tmp", "--ro-bind", input, SandboxInput};
}

// The .thumbnailer file's Exec line with its fields filled in, as the service runs it.
std::vector<std::string> ThumbnailerCommand(int size) {
    std::ifstream file(VELMORA_SOURCE_DIR "/packaging/velmora.thumbnailer");
    std::string line, exec;
    while (std::getline(file, line))
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    std::istringstream words(exec);
    std::vector<std::string> command;
    for (std::string word; words >> word;) {
        if (word == "velmora") word = SandboxBuild + std::string(VELMORA_EXE).substr(std::strlen(VELMORA_BUILD_DIR));
        else if (word == "%s") word = std::to_string(size);
        else if (word == "%i") word = SandboxInput;
        else if (word == "%o") word = SandboxOutput;
        command.push_back(word);
    }
    return command;
}

// Where a home folder would be named, it does not exist inside the sandbox.
std::vector<std::string> SandboxEnvironment() {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=/home/nobody-here"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    return env;
}

struct Picture {
    bool Ok = false;
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;
};

Picture ReadPng(const std::string& path) {
    Picture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    image.format = PNG_FORMAT_RGB;
    p.Rgb.resize(PNG_IMAGE_SIZE(image));
    p.Ok = png_image_finish_read(&image, nullptr, p.Rgb.data(), 0, nullptr) != 0;
    p.Width = static_cast<int>(image.width);
    p.Height = static_cast<int>(image.height);
    return p;
}

// Hue in degrees of an RGB colour, and how far it is from grey (0..1).
double Hue(double r, double g, double b, double& saturation) {
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    saturation = hi > 0 ? (hi - lo) / hi : 0;
    if (hi == lo) return 0;
    double h = hi == r ? (g - b) / (hi - lo) : hi == g ? 2 + (b - r) / (hi - lo) : 4 + (r - g) / (hi - lo);
    return std::fmod(h * 60 + 360, 360);
}

// A texture of one colour in every entry, on the default finish.
std::string FlatTexture(int r, int g, int b) {
    TextureSnapshot t;
    EXPECT_TRUE(ParseTextureFile(ReadFileBytes(VELMORA_SOURCE_DIR "/fuzz/corpus/default.vtx"), t));
    for (int n = 1; n <= 10; ++n) t.Params.ColorMap[n] = {static_cast<int16_t>(r), static_cast<int16_t>(g), static_cast<int16_t>(b), 0};
    return FormatTextureFile(t);
}

std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Thumbnail : public ::testing::Test {
protected:
    TempFolder folder_;
    void SetUp() override {
        if (access(Bwrap, X_OK) != 0) GTEST_SKIP() << "bubblewrap is not installed";
        const ProgramRun probe = RunOther({Bwrap, "--ro-bind", "/usr", "/usr", "--symlink", "usr/lib64", "/lib64",
                                           "--symlink", "usr/lib", "/lib", "--unshare-all", "/usr/bin/true"});
        if (probe.ExitCode != 0) GTEST_SKIP() << "bubblewrap cannot make a sandbox here: " << probe.Err;
    }
    // Runs the thumbnailer on text in a fresh sandbox; answers the run and fills the output folder's path.
    ProgramRun Run(const std::string& text, int size, std::string& out) {
        const std::string input = folder_.Path + "/in-" + std::to_string(runs_) + ".vtx";
        out = folder_.Path + "/out-" + std::to_string(runs_++);
        fs::create_directory(out);
        WriteText(input, text);
        std::vector<std::string> argv = Sandbox(input, out);
        for (const std::string& word : ThumbnailerCommand(size)) argv.push_back(word);
        return RunOther(argv, "", SandboxEnvironment());
    }
    int runs_ = 0;
};

TEST_F(Thumbnail, UnderTheDesktopsSandboxItDrawsTheTextureAtTheAskedSize) {
    struct Case {
        int R, G, B, Size;
    };
    for (const Case& c : {Case{63, 32, 0, 128}, Case{8, 20, 63, 256}}) {
        std::string out;
        const ProgramRun run = Run(FlatTexture(c.R, c.G, c.B), c.Size, out);
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(Listing(out), (std::vector<std::string>{"gnome-desktop-file-to-thumbnail.vtx",
                                                           "gnome-desktop-thumbnailer.png"}))
            << "the thumbnail and the input's mount point, no temporary folder left";
        const Picture p = ReadPng(out + "/gnome-desktop-thumbnailer.png");
        ASSERT_TRUE(p.Ok);
        EXPECT_EQ(p.Width, c.Size);
        EXPECT_EQ(p.Height, c.Size);
        double r = 0, g = 0, b = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const size_t at = (size_t(c.Size / 2 + dy) * c.Size + size_t(c.Size / 2 + dx)) * 3;
                r += p.Rgb[at], g += p.Rgb[at + 1], b += p.Rgb[at + 2];
            }
        double shown, wanted;
        const double shownHue = Hue(r, g, b, shown), wantedHue = Hue(c.R, c.G, c.B, wanted);
        const double apart = std::min(std::fabs(shownHue - wantedHue), 360 - std::fabs(shownHue - wantedHue));
        EXPECT_LT(apart, 15) << "the centre is the sphere in the texture's colour: hue " << shownHue << " for " << wantedHue;
        EXPECT_GT(shown, 0.5) << "and not a grey of the backdrop";
    }
}

TEST_F(Thumbnail, WhatIsNotATextureGetsNoThumbnail) {
    for (const std::string text : {"not json", "{\"Format\": \"something else\"}", ""}) {
        std::string out;
        const ProgramRun run = Run(text, 128, out);
        EXPECT_NE(run.ExitCode, 0) << text;
        EXPECT_EQ(Listing(out), std::vector<std::string>{"gnome-desktop-file-to-thumbnail.vtx"}) << "nothing written";
    }
}

// Tumbler makes the output file, holds it open and reads the picture through that handle once the thumbnailer ends.
TEST(ThumbnailOutput, AServiceHoldingTheOutputOpenReadsThePicture) {
    TempFolder folder;
    WriteText("stone.vtx", FlatTexture(40, 40, 10));
    WriteText("tumbler-AbC123.png", "");
    const int held = open("tumbler-AbC123.png", O_RDONLY);
    ASSERT_GE(held, 0);
    const ProgramRun run = RunProgram({"--thumbnail", "32", "stone.vtx", "tumbler-AbC123.png"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    std::string seen(64, '\0');
    const ssize_t got = read(held, seen.data(), seen.size());
    close(held);
    ASSERT_GT(got, 8) << "the picture is in the file the service holds";
    EXPECT_EQ(seen.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const Picture p = ReadPng("tumbler-AbC123.png");
    EXPECT_TRUE(p.Ok && p.Width == 32 && p.Height == 32);
}

}  // namespace
