// povray_render_test.cpp — every pattern, every normal kind and a full finish, parsed and rendered by POV-Ray.
#include <gtest/gtest.h>

#include <functional>
#include <filesystem>

#include "output/declaration_writer.h"
#include "output/output_fixture.h"
#include "output/povray_judge.h"

namespace {

// Name serves as folder name, file stem and texture identifier, so two variants must not share
// one.
struct Variant {
    std::string Name;  // also the texture name: capitals and digits, as the editor's prompt admits
    std::function<void(TextureParams_t&)> Arrange;
};

// Gives one variant per pattern, one per normal kind and one for the finish. Whatever a variant
// leaves alone keeps the value SetDefaultTexture gave it.
std::vector<Variant> Variants() {
    std::vector<Variant> variants;
    for (int16_t pattern = 1; pattern <= PatternCount; ++pattern)
        variants.push_back({"PATTERN" + std::to_string(pattern), [pattern](TextureParams_t& t) {
                                // The pattern and the Mandel value are globals outside t, so the
                                // lambda sets them directly. The normal and finish variants leave
                                // them alone and therefore render with pattern 1.
                                PatternIndex = pattern;
                                MandelValue = 100;
                                // Turbulence with every modifier, frequency, phase and transparency on the pigment.
                                t.PTurb = 0.5, t.POct = 3, t.POme = 0.7, t.PLam = 5, t.PFre = 2, t.PPha = 0.25;
                                t.ColorMap[2].Filter = 40;
                            }});
    // Captureless lambdas convert to plain function pointers, which the loop below copies into its
    // closures. The copies stay valid after this local array is gone.
    const std::pair<const char*, void (*)(TextureParams_t&)> normals[] = {
        {"BUMPS", [](TextureParams_t& t) { t.Bump = 0.5, t.BSca = 0.2; }},
        {"DENTS", [](TextureParams_t& t) { t.Dent = 0.5, t.DSca = 0.3; }},
        {"WRINKLES", [](TextureParams_t& t) { t.Wrin = 0.5, t.WSca = 999; }},
        {"RIPPLES", [](TextureParams_t& t) { t.Ripp = 0.5, t.RSca = 2.5, t.RFre = 3, t.RPha = 0.125; }},
        {"WAVES", [](TextureParams_t& t) { t.Wave = 0.004, t.WvSc = 0.5, t.WFre = 10, t.WPha = 1; }},
    };
    for (const auto& normal : normals)
        variants.push_back({normal.first, [arrange = normal.second](TextureParams_t& t) {
                                arrange(t);
                                t.NTurb = 0.3, t.NOct = 10, t.NOme = 0.2, t.NLam = 999, t.NFre = 2, t.NPha = 0.6;
                            }});
    variants.push_back({"FINISH", [](TextureParams_t& t) {
                            t.Diff = 0.7, t.Cran = 0.1, t.Ambi = 0.2, t.Bril = 999, t.Refl = 0.3, t.Refr = 1;
                            t.Phon = 0.9, t.PSiz = 999, t.Spec = 0.5, t.Roug = 0.01;
                        }});
    return variants;
}

class PovrayRenderTest : public ScratchFolderTest {};

}  // namespace

TEST_F(PovrayRenderTest, EveryWrittenTextureParsesAndRenders) {
    std::vector<PovrayJob> jobs;
    for (const Variant& variant : Variants()) {
        // Arrange changes only some values, so without this reset a variant would inherit settings
        // from the one before it.
        SetDefaultTexture();
        variant.Arrange(TextureParams);
        std::string text;
        WriteTextureDeclaration(text, variant.Name);
        // Each job needs its own folder because jobs run side by side and use the same file names,
        // such as scene.pov and image.png.
        std::filesystem::create_directory(variant.Name);
        ASSERT_EQ(WriteFileAtomic(variant.Name + "/" + variant.Name + ".INC", text), FileResult::Ok);
        jobs.push_back({folder_ + "/" + variant.Name, variant.Name + ".INC", {variant.Name}, -1, ""});
    }
    RenderWithPovray(jobs);
    // EXPECT lets the loop report every failing variant. Besides POV-Ray's own codes, -1 means no
    // exit code could be read and -2 means exit code 0 without an image.
    for (const PovrayJob& job : jobs) EXPECT_EQ(job.ExitCode, 0) << job.Folder << "\n" << PovrayErrors(job.Log);
}
