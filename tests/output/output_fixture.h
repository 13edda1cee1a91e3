// output_fixture.h — a fresh scratch folder as the current folder, and the texture at its start-up defaults.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "platform/files.h"
#include "support/file_scratch_test.h"
#include "support/harness.h"

// Every value at its default, pattern "gradient x", the red-to-blue colour map with no transparency.
inline void SetDefaultTexture() {
    TextureParams_t& t = TextureParams;
    t = TextureParams_t{};
    t.POct = 6, t.POme = 0.5, t.PLam = 2, t.PFre = 1;
    t.NOct = 6, t.NOme = 0.5, t.NLam = 2, t.NFre = 1;
    t.BSca = t.DSca = t.WSca = t.RSca = t.WvSc = 1.0;
    t.RFre = t.WFre = 1;
    t.Diff = 0.6, t.Ambi = 0.1, t.Bril = 1.0, t.PSiz = 40, t.Roug = 0.05;
    for (int i = 1; i <= 10; ++i) t.ColorMap[i] = {int16_t(63 - 7 * (i - 1)), 0, int16_t(7 * (i - 1)), 0};
    PatternIndex = 1;
    MandelValue = 0;
}

// On top of the defaults: a checker with every pigment and ripples modifier and most of the finish, the texture
// of the TILES2 reference file.
inline void SetTiles2Texture() {
    TextureParams_t& t = TextureParams;
    PatternIndex = CheckerPattern;
    t.ColorMap[1] = {63, 63, 0, 0};
    t.ColorMap[2] = {0, 32, 63, 40};
    t.PTurb = 0.5, t.POct = 3, t.POme = 0.7, t.PLam = 5, t.PFre = 2, t.PPha = 0.25;
    t.Ripp = 0.4, t.RSca = 2.5, t.RFre = 3, t.RPha = 0.125, t.NTurb = 0.3, t.NFre = 2;
    t.Diff = 0.7, t.Cran = 0.1, t.Ambi = 0.2, t.Bril = 5, t.Refl = 0.3, t.Refr = 1, t.Phon = 0.9, t.PSiz = 60;
    t.Spec = 0.5;
}

// Runs each test inside its own new temporary folder and removes it afterwards.
class ScratchFolderTest : public FileScratchTest {
protected:
    void SetUp() override {
        FileScratchTest::SetUp();
        SetDefaultTexture();
    }
    // Names in the folder, sorted; a leftover temporary file shows up here.
    std::string Listing() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.insert(entry.path().filename());
        std::string text;
        for (const auto& name : names) text += name + "\n";
        return text;
    }
};
