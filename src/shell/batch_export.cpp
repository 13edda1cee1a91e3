// batch_export.cpp — the texture file's declaration to standard output or a file, checked as "Gen" checks it.
#include "shell/batch_export.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "editor/patterns.h"
#include "output/declaration_writer.h"
#include "output/generate.h"
#include "platform/files.h"
#include "shell/batch_texture.h"

namespace {

// The file's name without its folder and its last extension, in capitals as "General" turns typed letters.
std::string DefaultTextureName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// True when both names lead to one existing file, so writing the output would destroy the texture.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool WriteToStandardOutput(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

}  // namespace

int RunExport(const CommandLine& line) {
    std::string error;
    TextureTarget texture;
    if (!TakeBatchTexture(line.ExportFile, texture, error)) return BatchFailure(error);
    if (!line.ColorsFrom.empty() && !TakeBatchColors(line.ColorsFrom, error)) return BatchFailure(error);

    // A texture of an include file keeps the name it is declared under; a texture file gives its base name.
    const std::string fallback = texture.FromInclude ? texture.DeclaredName : DefaultTextureName(texture.File);
    const std::string given = line.TextureName.empty() ? fallback : line.TextureName;
    const std::string name = UpperCase(given);
    if (!IsValidTextureName(name))
        return BatchFailure("'" + given + "' is not a texture name: letters and digits, up to " +
                            std::to_string(TextureNameLength) +
                            ", not starting with a digit; small letters are taken as capitals (choose one with --name)");
    if (PatternIndex == MandelPattern) {
        if (line.MandelValue != 0) MandelValue = static_cast<int16_t>(line.MandelValue);
        if (!IsMandelCount(MandelValue))
            return BatchFailure(line.ExportFile + ": the mandel pattern needs an iteration count: add --mandel N (10-256)");
    }

    std::string text;
    WriteTextureDeclaration(text, name);
    if (line.OutputFile.empty()) {
        if (!WriteToStandardOutput(text)) return BatchFailure("cannot write to standard output");
        return 0;
    }
    // Appending to the library the texture came from keeps it; anything else would destroy the texture read.
    if (SameFile(line.OutputFile, texture.File) && !(texture.FromInclude && line.Append))
        return BatchFailure(line.OutputFile + ": is the texture file itself; choose another output");
    if (WriteOutputFile(line.OutputFile, text, line.Append) != FileResult::Ok) return BatchWriteFailure(line.OutputFile);
    return 0;
}
