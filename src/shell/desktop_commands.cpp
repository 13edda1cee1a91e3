// desktop_commands.cpp — every command here runs through the dispatcher's recording, so a paste, a dropped texture
// and colours taken from a picture are each one step of the history. A dropped .VTX or .INC is read as the
// command line's argument is; an include file of several textures opens the gallery on its folder instead.
#include "shell/desktop_commands.h"

#include <string>

#include "editor/color_map.h"
#include "editor/picture_colors.h"
#include "editor/texture_params.h"
#include "editor/texture_snapshot.h"
#include "editor/texture_view.h"
#include "gallery/gallery.h"
#include "output/clipboard_texture.h"
#include "output/open_texture.h"
#include "platform/desktop.h"
#include "platform/file_targets.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/system.h"
#include "shell/dispatch.h"
#include "shell/help_screen.h"
#include "shell/start_target.h"
#include "toolkit/input.h"

namespace {
constexpr int16_t MessageSeconds = 2;
constexpr size_t ShownNameLength = 24;

void Show(const std::string& text, int16_t holdSeconds) { SetFieldText("Main", "General", text, holdSeconds); }

// A file's name short enough for a message in "General".
std::string ShownName(const std::string& path) {
    const std::string name = BaseName(path);
    return name.size() <= ShownNameLength ? name : name.substr(0, ShownNameLength - 3) + "...";
}

std::string FolderOf(const std::string& path) {
    return path.find('/') == std::string::npos ? CurrentFolder() : ParentFolder(path);
}

bool IsPicture(const std::string& path) {
    return HasExtension(path, ".png") || HasExtension(path, ".jpg") || HasExtension(path, ".jpeg");
}

bool AskTakeColors(const std::string& path) {
    for (;;) {
        const std::string answer = PromptField("Main", "General", "Take colours from " + ShownName(path) + "? (Y/N)", 1);
        if (answer == "Y") return true;
        if (answer == "N") return false;
    }
}

Change TakeDroppedPicture(const std::string& path) {
    ColorMapEntry colors[PictureColorCount];
    std::string why;
    if (!ReadPictureColors(path, colors, why)) {
        Show(ShownName(path) + ": " + why, MessageSeconds);
        return Change::None;
    }
    const bool take = AskTakeColors(path);
    Show("", 0);
    if (!take) return Change::None;
    TakePictureColors(colors);
    ShowWholeTexture(CurrentEntry);
    Show("Colours taken!", MessageSeconds);
    return Change::IfDifferent;
}

// Opened as the command line's argument opens it, and then as "Load" shows it.
Change OpenDroppedTexture(const std::string& path) {
    TextureTarget target;
    std::string error;
    if (!ReadTextureTarget(path, target, error)) {
        if (target.FromInclude && target.TexturesInFile > 1) {
            ShowGalleryAt(FolderOf(path), BaseName(path), target.DeclaredName);
            return Change::IfDifferent;
        }
        // The reader's line starts with the whole path; the message names the file alone.
        Show(ShownName(path) + (error.rfind(path, 0) == 0 ? error.substr(path.size()) : ": " + error), MessageSeconds);
        return Change::None;
    }
    ApplyTexture(target.Texture);
    MarkTextureSaved();
    NoteOpenTexture(target.File, target.FromInclude ? target.DeclaredName : "");
    ShowWholeTexture(1);  // entry 1 ends current, as after "Load"
    Show("Loaded!", MessageSeconds);
    return Change::IfDifferent;
}

Change OpenDropped(const DroppedItem& item) {
    if (!item.IsFile) {
        Show("Only files can be dropped here!", MessageSeconds);
        return Change::None;
    }
    if (IsPicture(item.Text)) return TakeDroppedPicture(item.Text);
    if (IsFolderPath(item.Text)) {
        Show(ShownName(item.Text) + " is a folder, not a texture!", MessageSeconds);
        return Change::None;
    }
    if (HasExtension(item.Text, ".vtx") || HasExtension(item.Text, ".inc")) return OpenDroppedTexture(item.Text);
    Show(ShownName(item.Text) + " is not a texture or a picture!", MessageSeconds);
    return Change::None;
}
}  // namespace

void ServeDesktop() {
    for (int key; (key = TakeKey({CopyKey, PasteKey})) >= 0;) {
        if (key == CopyKey) {
            RunRecorded([] {
                CopyTextureToClipboard();
                return Change::None;
            });
        } else {
            RunRecorded([] { return PasteTextureFromClipboard() ? Change::IfDifferent : Change::None; });
        }
    }
    if (TakeExtendedKey(HelpScanCode)) ShowHelpScreen();
    DroppedItem item;
    if (TakeDroppedItem(item)) RunRecorded([&item] { return OpenDropped(item); });
    SetWindowTitle(WindowTitleText());
}

void TakeStartColors(const ColorMapEntry colors[PictureColorCount]) {
    RunRecorded([colors] {
        TakePictureColors(colors);
        ShowWholeTexture(CurrentEntry);
        return Change::IfDifferent;
    });
}
