// picture_fuzzer.cpp — libFuzzer target for the decoder of pictures from outside (PNG and JPEG, dropped or named by
// --colors-from) and the colours found in what it gives. A picture is refused whole or sampled within its limits,
// and its ten colours are levels of the colour map, transparency 0, darkest first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/color_clusters.h"
#include "editor/oklab.h"
#include "platform/picture_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    PictureSample sample;
    sample.Width = -1;
    const PictureProblem problem = SamplePicture(bytes, sample);
    if (problem != PictureProblem::None) {
        if (sample.Width != -1 || !sample.Rgb.empty()) abort();  // a refused picture leaves nothing behind
        return 0;
    }
    const uint64_t pixels = uint64_t(sample.Width) * uint64_t(sample.Height);
    if (sample.Width < 1 || sample.Height < 1 || pixels > MaxPicturePixels || sample.Rgb.empty() ||
        sample.Rgb.size() % 3 != 0 || sample.Rgb.size() / 3 > pixels)
        abort();
    ColorMapEntry colors[PictureColorCount];
    if (!FindPictureColors(sample.Rgb, colors)) abort();
    double lightness = -1;
    for (const ColorMapEntry& c : colors) {
        if (c.R < 0 || c.R > 63 || c.G < 0 || c.G > 63 || c.B < 0 || c.B > 63 || c.Filter != 0) abort();
        const double l = LevelsToOkLab(c.R, c.G, c.B).L;
        if (l < lightness - 1e-12) abort();
        lightness = l;
    }
    return 0;
}
