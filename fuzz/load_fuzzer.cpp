// load_fuzzer.cpp — libFuzzer target for the texture file loader.
// Whatever the loader accepts must lie within every limit and save back to a file that loads as the same texture.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/patterns.h"
#include "output/texture_file.h"

namespace {

bool WithinLimits(const TextureSnapshot& t) {
    if (t.PatternIndex < 1 || t.PatternIndex > PatternCount) return false;
    if (t.MandelValue != 0 && (t.MandelValue < 10 || t.MandelValue > 256)) return false;
    for (const ValueInfo& info : ValueTable) {
        double value = info.Type == ValueType::Integer ? t.Params.*info.IntMember : t.Params.*info.RealMember;
        if (!std::isfinite(value) || value < 0 || value > info.Limit) return false;
    }
    for (int n = 1; n <= 10; ++n) {
        const ColorMapEntry& e = t.Params.ColorMap[n];
        for (int level : {e.R, e.G, e.B})
            if (level < 0 || level > 63) return false;
        if (e.Filter < 0 || e.Filter > 100) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    TextureSnapshot loaded;
    if (!ParseTextureFile(text, loaded)) return 0;
    if (!WithinLimits(loaded)) abort();
    std::string saved = FormatTextureFile(loaded);
    TextureSnapshot again;
    if (!ParseTextureFile(saved, again) || FormatTextureFile(again) != saved) abort();
    return 0;
}
