// open_texture.cpp — the open file's name and the title made from it; unsaved means unlike SavedTexture.
#include "output/open_texture.h"

#include "editor/texture_snapshot.h"
#include "platform/file_targets.h"

namespace {
std::string OpenFile, OpenName;
bool Pasted = false;
TextureSnapshot Blank;  // the texture as it stood when nothing was open any more (start-up, "New")
}  // namespace

void NoteOpenTexture(const std::string& file, const std::string& texture) {
    OpenFile = BaseName(file);
    OpenName = texture;
    Pasted = false;
}

void NotePastedTexture(const std::string& texture) {
    OpenFile.clear();
    OpenName = texture;
    Pasted = true;
}

void ForgetOpenTexture() {
    OpenFile.clear();
    OpenName.clear();
    Pasted = false;
    Blank = CaptureTexture();
}

std::string WindowTitleText() {
    const bool opened = Pasted || !OpenFile.empty();
    const bool unsaved = !SameTexture(CaptureTexture(), opened ? SavedTexture : Blank);
    std::string what;
    if (Pasted) what = OpenName + " from the clipboard";
    else if (!OpenFile.empty()) what = OpenName.empty() ? OpenFile : OpenName + " in " + OpenFile;
    else if (unsaved) what = "New texture";
    if (what.empty()) return "Velmora";
    return what + (unsaved ? " *" : "") + " \u2014 Velmora";
}
