// start_target.cpp — checks the command line's FOLDER or FILE before the window opens, so a wrong one ends the
// program with one line and no window.
#include "shell/start_target.h"

#include "editor/picture_colors.h"
#include "output/include_reader.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace {

// The whole file a FILE argument names, or false with the line that says why (a FIFO or a device is never opened).
// A file too large is left to the caller's "not a ..." line, with empty text.
bool ReadArgumentFile(const std::string& path, size_t maxBytes, const char* kind, std::string& text,
                      std::string& error) {
    if (IsFolderPath(path)) {
        error = path + ": is a folder, not " + kind;
        return false;
    }
    const FileResult read = ReadWholeFile(path, maxBytes, text);
    if (read == FileResult::NotFound) error = path + ": no such file";
    else if (read == FileResult::NotAFile) error = path + ": not a regular file";
    else if (read == FileResult::Failed) error = path + ": " + FileFailureReason();
    if (!error.empty()) return false;
    if (read != FileResult::Ok) text.clear();
    return true;
}

// FILE.INC or FILE.INC:TEXTURE, split into the file and the texture name ("" when none is given).
bool SplitIncludeArgument(const std::string& target, std::string& file, std::string& texture) {
    const size_t colon = target.rfind(':');
    if (colon != std::string::npos && HasExtension(target.substr(0, colon), ".inc")) {
        file = target.substr(0, colon);
        texture = target.substr(colon + 1);
        return true;
    }
    file = target;
    texture.clear();
    return HasExtension(target, ".inc");
}

// One texture of an include file, as "Load" takes it: the only one, or the one named.
bool ReadIncludeArgument(const std::string& target, const std::string& path, const std::string& name,
                         TextureTarget& out, std::string& error) {
    std::string text;
    std::vector<IncludeTexture> textures;
    if (!ReadArgumentFile(path, MaxIncludeFileBytes, "an include file", text, error)) return false;
    if (!ParseIncludeFile(text, textures)) {
        error = path + ": not a texture include file";
        return false;
    }
    out.TexturesInFile = textures.size();
    out.DeclaredName = textures.front().Name;
    if (name.empty() && textures.size() > 1) {
        error = target + ": holds " + std::to_string(textures.size()) + " textures; name one as " + path + ":NAME";
        return false;
    }
    const IncludeTexture* chosen = name.empty() ? &textures.front() : FindIncludeTexture(textures, name);
    if (!chosen) {
        error = target + ": no texture of that name";
        return false;
    }
    out.Texture = chosen->Texture;
    out.DeclaredName = chosen->Name;
    return true;
}

bool ReadTextureFileArgument(const std::string& path, TextureSnapshot& texture, std::string& error) {
    std::string text;
    if (!ReadArgumentFile(path, MaxTextureFileBytes, "a texture file", text, error)) return false;
    if (!ParseTextureFile(text, texture)) {
        error = path + ": not a Velmora texture file";
        return false;
    }
    return true;
}

}  // namespace

bool ReadTextureTarget(const std::string& target, TextureTarget& out, std::string& error) {
    out = TextureTarget{};
    std::string textureName;
    out.FromInclude = SplitIncludeArgument(target, out.File, textureName);
    if (out.FromInclude) return ReadIncludeArgument(target, out.File, textureName, out, error);
    return ReadTextureFileArgument(target, out.Texture, error);
}

bool PrepareStart(const std::string& target, StartRequest& start, std::string& error) {
    start = StartRequest{};
    if (target.empty()) return true;
    if (IsFolderPath(target)) {
        if (ChangeFolder(target)) return true;
        error = target + ": cannot enter this folder";
        return false;
    }
    TextureTarget texture;
    if (!ReadTextureTarget(target, texture, error)) return false;
    start.Texture = texture.Texture;
    start.HasTexture = true;
    start.File = texture.File;
    if (texture.FromInclude) start.TextureName = texture.DeclaredName;
    return true;
}

bool PrepareStartColors(const std::string& picture, StartRequest& start, std::string& error) {
    std::string why;
    if (!ReadPictureColors(picture, start.Colors, why)) {
        error = picture + ": " + why;
        return false;
    }
    start.HasColors = true;
    return true;
}
