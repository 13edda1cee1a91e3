// include_fuzzer.cpp — libFuzzer target for the include file reader.
// Whatever the reader accepts must lie within every limit, and the writer must turn it into a file that reads
// as the same textures and writes the same bytes again, also behind the directives people put in front.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "output/declaration_writer.h"
#include "output/include_reader.h"
#include "texture_limits.h"

namespace {
std::string WriteAll(const std::vector<IncludeTexture>& textures) {
    std::string text;
    for (const IncludeTexture& t : textures) {
        ApplyTexture(t.Texture);
        WriteTextureDeclaration(text, t.Name);
    }
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const IncludeContents contents = ReadIncludeTextures(text);
    if (contents.Unreadable < 0) abort();
    std::vector<IncludeTexture> read;
    if (ParseIncludeFile(text, read) != !contents.Textures.empty()) abort();
    if (read.empty()) return 0;
    for (const IncludeTexture& t : read)
        if (!WithinLimits(t.Texture) || t.Name.empty()) abort();
    const std::string written = WriteAll(read);
    std::vector<IncludeTexture> again;
    if (!ParseIncludeFile(written, again) || again.size() != read.size() || WriteAll(again) != written) abort();
    const IncludeContents behind = ReadIncludeTextures("// kept by hand\r\n#version 3.7;\r\n#include \"a{.inc\"\r\n" + written);
    if (behind.Unreadable != 0 || WriteAll(behind.Textures) != written) abort();
    return 0;
}
