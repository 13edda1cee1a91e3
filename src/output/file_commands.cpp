// file_commands.cpp — "Save", "Load" and "Path": the dialogue in "General", the texture files and the current folder.
#include "output/file_commands.h"

#include <cstdlib>
#include <string>

#include "editor/texture_view.h"
#include "output/generate.h"
#include "output/include_load.h"
#include "output/open_texture.h"
#include "output/texture_file.h"
#include "platform/files.h"
#include "platform/text.h"
#include "toolkit/drawing.h"
#include "toolkit/input.h"
#include "toolkit/screens.h"

namespace {

const char* const MainScreen = "Main";
const char* const MessageField = "General";
const char* const PathScreen = "Path";
const char* const FolderField = "Folder";
const char* const TextureExtension = ".VTX";
constexpr int16_t FileNameLength = 8;
constexpr int16_t FolderNameLength = 255;
constexpr int16_t MessageSeconds = 2;
// Below this size the small font's letters are too low to read a folder name.
constexpr int FolderTextSize = 3;

void Show(const std::string& text, int16_t holdSeconds) { SetFieldText(MainScreen, MessageField, text, holdSeconds); }

// NAME.VTX, or "" for Enter alone: no file is named, and the command ends.
std::string AskFileName(const std::string& prompt) {
    const std::string name = PromptField(MainScreen, MessageField, prompt, FileNameLength);
    return name.empty() ? name : name + TextureExtension;
}

// The end of a folder name that fits the message field at a readable size, marked with "..." when cut.
std::string FolderTail(const std::string& folder) {
    const Field* field = FindField(MainScreen, MessageField);
    if (!field) return folder;
    const int room = (field->X2 - 3) - (field->X1 + 3);
    SetTextStyle(field->Font, 0, FolderTextSize);
    return FitTextTail(folder, room);
}

bool IsFolderCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '/' ||
           c == '_' || c == '-' || c == '~' || c == ' ';
}

// "~" alone or before "/" is the home folder; every other name is taken as typed, relative to the current folder.
bool ResolveFolder(const std::string& answer, std::string& path) {
    for (char c : answer)
        if (!IsFolderCharacter(c)) return false;
    if (answer[0] == '~' && (answer.size() == 1 || answer[1] == '/')) {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return false;
        path = home + answer.substr(1);
        return true;
    }
    path = answer;
    return true;
}

}  // namespace

void SaveCommand() {
    const std::string fileName = AskFileName("Enter Filename to Save to:");
    if (fileName.empty() || (FileExists(fileName) && !AskReplace())) {
        Show("", 0);
        return;
    }
    if (WriteFileAtomic(fileName, FormatTextureFile(CaptureTexture())) != FileResult::Ok) {
        Show("Cannot write " + fileName, MessageSeconds);
        return;
    }
    MarkTextureSaved();
    NoteOpenTexture(fileName, "");
    Show("Saved!", MessageSeconds);
}

void LoadCommand() {
    const std::string fileName = AskFileName("Enter Filename to Load:");
    if (fileName.empty()) {
        Show("", 0);
        return;
    }
    if (!RegularFileExists(fileName) && LoadIncludeInstead(fileName)) return;
    std::string text;
    const FileResult read = ReadWholeFile(fileName, MaxTextureFileBytes, text);
    if (read == FileResult::NotFound) {
        Show("File not found!", MessageSeconds);
        return;
    }
    if (read == FileResult::Failed) {
        Show("Cannot read " + fileName, MessageSeconds);
        return;
    }
    TextureSnapshot loaded;
    if (read == FileResult::NotAFile || read == FileResult::TooLarge || !ParseTextureFile(text, loaded)) {
        Show("Not a texture file!", MessageSeconds);
        return;
    }
    ApplyTexture(loaded);
    MarkTextureSaved();
    NoteOpenTexture(fileName, "");
    ShowWholeTexture(1);  // entry 1 ends current, as after picking "Color1"
    Show("Loaded!", MessageSeconds);
}

void PathCommand() {
    Show(FolderTail(CurrentFolder()), MessageSeconds);
    const std::string answer = PromptField(PathScreen, FolderField, "New folder:", FolderNameLength);
    // The folder field lies over "General": drawing "General" again takes the typed name away.
    Show("", 0);
    if (answer.empty()) return;
    std::string path;
    if (!ResolveFolder(answer, path) || !ChangeFolder(path)) {
        Show("No such folder!", MessageSeconds);
        return;
    }
    Show(FolderTail(CurrentFolder()), MessageSeconds);
}

void BuildPathScreen() {
    FieldFlags flags;
    flags.AllowLetters = flags.AllowDigits = flags.AllowPeriod = flags.AllowOther = flags.AllowSpace = true;
    AddField(PathScreen, FolderField, 10, 560, 295, 590, 15, 7, 8, 0, 14, 2, flags);
}
