// start_target.cpp — checks the command line's FOLDER or FILE before the window opens, so a wrong one ends the
// program with one line and no window.
#include "shell/start_target.h"

#include <sys/stat.h>

#include <cctype>

#include "platform/files.h"

namespace {

bool EndsWithNoCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
    return true;
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// FILE.INC or FILE.INC:TEXTURE.
bool IsIncludeArgument(const std::string& target) {
    const size_t colon = target.rfind(':');
    if (colon != std::string::npos && EndsWithNoCase(target.substr(0, colon), ".inc")) return true;
    return EndsWithNoCase(target, ".inc");
}

}  // namespace

bool ReadTextureArgument(const std::string& path, TextureSnapshot& texture, std::string& error) {
    if (IsFolder(path)) {
        error = path + ": is a folder, not a texture file";
        return false;
    }
    std::string text;
    const FileResult read =
        RegularFileExists(path) ? ReadWholeFile(path, MaxTextureFileBytes, text) : FileResult::NotFound;
    if (read == FileResult::NotFound) {
        error = path + ": no such file";
        return false;
    }
    if (read == FileResult::Failed) {
        error = path + ": cannot read it";
        return false;
    }
    if (read == FileResult::TooLarge || !ParseTextureFile(text, texture)) {
        error = path + ": not a Velmora texture file";
        return false;
    }
    return true;
}

bool PrepareStart(const std::string& target, StartRequest& start, std::string& error) {
    start = StartRequest{};
    if (target.empty()) return true;
    if (IsFolder(target)) {
        if (ChangeFolder(target)) return true;
        error = target + ": cannot enter this folder";
        return false;
    }
    if (IsIncludeArgument(target)) {
        error = target + ": include files cannot be opened yet; open a .VTX texture file";
        return false;
    }
    if (!ReadTextureArgument(target, start.Texture, error)) return false;
    start.HasTexture = true;
    return true;
}
