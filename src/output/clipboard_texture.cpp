// clipboard_texture.cpp — the declaration writer's text with CR LF made LF for the clipboard, and the include
// reader's rules for text coming back. A pasted texture is held by no file, so it stays unsaved.
#include "output/clipboard_texture.h"

#include <vector>

#include "editor/patterns.h"
#include "editor/texture_view.h"
#include "output/declaration_writer.h"
#include "output/generate.h"
#include "output/include_reader.h"
#include "output/open_texture.h"
#include "platform/desktop.h"
#include "toolkit/input.h"

namespace {
constexpr int16_t MessageSeconds = 2;

void Show(const std::string& text, int16_t holdSeconds) { SetFieldText("Main", "General", text, holdSeconds); }
}  // namespace

std::string ClipboardDeclaration(const std::string& name) {
    std::string text, lines;
    WriteTextureDeclaration(text, name);
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
    return lines;
}

void CopyTextureToClipboard() {
    if (!OnlyOneNormal()) {
        Show("Only one Normal allowed!", 1);
        return;
    }
    // "Gen" asks the mandel count every time; a count already given is taken as it stands.
    if (PatternIndex == MandelPattern && !IsMandelCount(MandelValue)) AskMandelValue();
    const std::string name = LastTextureName.empty() ? ClipboardTextureName : LastTextureName;
    if (!SetClipboardText(ClipboardDeclaration(name))) {
        Show("Cannot use the clipboard!", MessageSeconds);
        return;
    }
    Show("Copied!", MessageSeconds);
}

bool PasteTextureFromClipboard() {
    std::string text;
    if (!GetClipboardText(text)) {
        Show("Cannot use the clipboard!", MessageSeconds);
        return false;
    }
    std::vector<IncludeTexture> textures;
    if (!ParseIncludeFile(text, textures)) {
        Show("No texture on the clipboard!", MessageSeconds);
        return false;
    }
    ApplyTexture(textures.front().Texture);
    ShowWholeTexture(1);  // entry 1 ends current, as after "Load"
    NotePastedTexture(textures.front().Name);
    if (textures.size() == 1) Show("Pasted!", MessageSeconds);
    else Show("Pasted the first of " + std::to_string(textures.size()) + " textures!", MessageSeconds);
    return true;
}
