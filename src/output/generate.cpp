// generate.cpp — "Gen" and "Append": the dialogue in "General" and the include file NAME.INC.
#include "output/generate.h"

#include <cstdlib>

#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "editor/texture_snapshot.h"
#include "output/declaration_writer.h"
#include "output/open_texture.h"
#include "platform/files.h"
#include "toolkit/input.h"

namespace {

const char* const MainScreen = "Main";
const char* const MessageField = "General";

std::string Ask(const std::string& prompt, int16_t maxLength) {
    return PromptField(MainScreen, MessageField, prompt, maxLength);
}

void Show(const std::string& text, int16_t holdSeconds) { SetFieldText(MainScreen, MessageField, text, holdSeconds); }

// NAME.INC, or "" for Enter alone: no file is named, and the command ends.
std::string AskFileName() {
    const std::string name = Ask("Enter Filename to Save to:", 8);
    return name.empty() ? name : name + ".INC";
}

// POV-Ray cannot parse an empty identifier or one that starts with a digit, so those are asked again.
std::string AskTextureName() {
    for (;;) {
        std::string name = Ask("Name of texture?", TextureNameLength);
        if (IsValidTextureName(name)) return name;
    }
}

// One to three digits from 10 to 256; anything else is refused.
bool ParseMandelValue(const std::string& answer, int16_t& value) {
    if (answer.empty() || answer.size() > 3) return false;
    for (char c : answer)
        if (c < '0' || c > '9') return false;
    const int number = std::atoi(answer.c_str());
    if (!IsMandelCount(number)) return false;
    value = static_cast<int16_t>(number);
    return true;
}

// The steps after the file is chosen: texture name, mandel count, then the whole file written at once.
// With keepOld the declaration goes after the file's present content. A failure changes nothing.
void WriteIncludeFile(const std::string& fileName, bool keepOld) {
    const std::string textureName = AskTextureName();
    LastTextureName = textureName;
    const int16_t previousMandel = MandelValue;
    AskMandelValue();

    if (!WriteDeclarationFile(fileName, textureName, keepOld)) {
        MandelValue = previousMandel;
        Show("Cannot write " + fileName, 2);
        return;
    }
    MarkTextureSaved();
    NoteOpenTexture(fileName, textureName);
    NoteIncludeTexture(fileName, textureName);
    Show("Finished!", 2);
}

}  // namespace

std::string LastTextureName;
std::string LastIncludeFile, LastIncludeTexture;

void NoteIncludeTexture(const std::string& fileName, const std::string& name) {
    LastIncludeFile = CurrentFolder() + "/" + fileName;
    LastIncludeTexture = name;
}

bool IsValidTextureName(const std::string& name) {
    if (name.empty() || name.size() > static_cast<size_t>(TextureNameLength)) return false;
    if (name[0] >= '0' && name[0] <= '9') return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

bool WriteDeclarationFile(const std::string& fileName, const std::string& textureName, bool keepOld) {
    std::string text;
    WriteTextureDeclaration(text, textureName);
    const FileResult written = keepOld ? AppendFileAtomic(fileName, text) : WriteFileAtomic(fileName, text);
    return written == FileResult::Ok;
}

bool OnlyOneNormal() { return OnlyOneNormal(TextureParams); }

bool OnlyOneNormal(const TextureParams_t& t) { return NormalsInUse(t) <= 1; }

bool FileExists(const std::string& name) { return TargetExists(name); }

bool AskReplace() {
    for (;;) {
        const std::string answer = Ask("Replace (Y/N)?", 1);
        if (answer == "Y") return true;
        if (answer == "N") return false;
    }
}

void AskMandelValue() {
    if (PatternIndex != MandelPattern) return;
    Show("Please choose a value", 1);
    int16_t value = 0;
    std::string answer = Ask("for the Mandel function (10-256):", 3);
    while (!ParseMandelValue(answer, value)) answer = Ask("Enter Mandel value:", 3);
    MandelValue = value;
    Show("", 0);
}

void GenerateTexture() {
    if (!OnlyOneNormal()) {
        Show("Only one Normal allowed!", 1);
        return;
    }
    const std::string fileName = AskFileName();
    if (fileName.empty()) {
        Show("", 0);
        return;
    }
    if (FileExists(fileName) && !AskReplace()) {
        Show("Finished!", 2);
        return;
    }
    WriteIncludeFile(fileName, false);
}

void AppendTexture() {
    if (!OnlyOneNormal()) {
        Show("Only one Normal allowed!", 1);
        return;
    }
    const std::string fileName = AskFileName();
    if (fileName.empty()) {
        Show("", 0);
        return;
    }
    WriteIncludeFile(fileName, true);
}
