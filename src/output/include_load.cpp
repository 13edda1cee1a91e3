// include_load.cpp — the dialogue of loading from an include file: read it whole, check all of it, choose the
// texture by name, and only then replace the texture being edited.
#include "output/include_load.h"

#include <cstdint>
#include <vector>

#include "editor/texture_view.h"
#include "output/generate.h"
#include "output/include_reader.h"
#include "output/open_texture.h"
#include "platform/files.h"
#include "toolkit/input.h"

namespace {
void Show(const std::string& text, int16_t holdSeconds) { SetFieldText("Main", "General", text, holdSeconds); }
}  // namespace

bool LoadIncludeInstead(const std::string& textureFileName) {
    // The name was typed without a period, so the extension is the last four characters.
    const std::string fileName = textureFileName.substr(0, textureFileName.size() - 4) + ".INC";
    if (!RegularFileExists(fileName)) return false;
    std::string text;
    const FileResult read = ReadWholeFile(fileName, MaxIncludeFileBytes, text);
    std::vector<IncludeTexture> textures;
    if (read == FileResult::NotFound) {
        Show("File not found!", 2);
    } else if (read == FileResult::Failed) {
        Show("Cannot read " + fileName, 2);
    } else if (read == FileResult::TooLarge || !ParseIncludeFile(text, textures)) {
        Show("Not a texture file!", 1);
    } else {
        const IncludeTexture* chosen = &textures.front();
        if (textures.size() > 1) chosen = FindIncludeTexture(textures, PromptField("Main", "General", "Texture name?", TextureNameLength));
        if (!chosen) {
            Show("No such texture!", 1);
            return true;
        }
        ApplyTexture(chosen->Texture);
        MarkTextureSaved();
        NoteOpenTexture(fileName, chosen->Name);
        NoteIncludeTexture(fileName, chosen->Name);
        ShowWholeTexture(1);  // entry 1 ends current, as after loading a texture file
        Show("Loaded!", 2);
    }
    return true;
}
