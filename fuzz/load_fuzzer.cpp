// load_fuzzer.cpp — libFuzzer target for the texture file loader.
// Whatever the loader accepts must lie within every limit and save back to a file that loads as the same texture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "output/texture_file.h"
#include "texture_limits.h"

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
