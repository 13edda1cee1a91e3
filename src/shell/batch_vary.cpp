// batch_vary.cpp — the parent read and checked as "Load" and "Gen" check it, its variations bred, each written whole
// as NAME01.VTX, NAME02.VTX, ... into the folder -o names; names "Load" can type (capitals and digits, eight at most).
#include "shell/batch_vary.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/vary_random.h"
#include "output/declaration_writer.h"
#include "output/texture_file.h"
#include "platform/file_targets.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "shell/batch_texture.h"

namespace {
constexpr size_t NameLength = 8;  // what the "Load" prompt takes

// The parent's name in capitals and digits, as "General" admits them; "VARY" when nothing is left.
std::string StemName(const TextureTarget& texture) {
    std::string from = texture.DeclaredName;
    if (!texture.FromInclude) {
        from = BaseName(texture.File);
        from = from.substr(0, from.find_last_of('.'));
    }
    std::string name;
    for (char c : from) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name += c;
    }
    return name.empty() ? "VARY" : name;
}

// NAME01 ... with as many digits as the count needs (two at least), the name cut so the whole stays eight long.
std::string FileName(const std::string& base, int number, int count) {
    const size_t digits = std::max<size_t>(2, std::to_string(count).size());
    std::string n = std::to_string(number);
    n.insert(0, digits - n.size(), '0');
    return base.substr(0, NameLength - digits) + n + ".VTX";
}
}  // namespace

int RunVary(const CommandLine& line) {
    std::string error;
    TextureTarget texture;
    if (!TakeBatchTexture(line.VaryFile, texture, error)) return BatchFailure(error);
    const std::string refusal = VaryRefusal(texture.Texture, line.Vary);
    if (!refusal.empty()) return BatchFailure(line.VaryFile + ": " + refusal);
    const uint32_t seed = line.VarySeedGiven ? line.VarySeed : StartingVarySeed();
    const std::vector<Variation> bred =
        BreedVariations(texture.Texture, line.Vary, seed, line.VaryCount, {}, WrittenTexture);
    // Fewer than asked for are not written at all: a script counting on N files gets all or none.
    if (static_cast<int>(bred.size()) < line.VaryCount)
        return BatchFailure(line.VaryFile + ": only " + std::to_string(bred.size()) +
                            " different variations were found with these locks");
    const std::string& folder = line.OutputFile;
    if (!MakeFolders(folder, &error)) {
        if (!error.empty() && error[0] >= 'A' && error[0] <= 'Z') error[0] = static_cast<char>(error[0] - 'A' + 'a');
        return BatchFailure("cannot make the folder " + folder + ": " + error);
    }
    const std::string base = StemName(texture);
    for (size_t i = 0; i < bred.size(); ++i) {
        const std::string path = folder + "/" + FileName(base, static_cast<int>(i + 1), line.VaryCount);
        if (WriteFileAtomic(path, FormatTextureFile(bred[i].Texture)) != FileResult::Ok) return BatchWriteFailure(path);
    }
    return 0;
}
