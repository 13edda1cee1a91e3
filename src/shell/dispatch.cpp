// dispatch.cpp — the caption table: fixed actions, the 36 value buttons, then the pattern button; and the gallery.
// Each action that changes the texture leaves one step in the editing history.
#include "shell/dispatch.h"

#include <cstring>
#include <string>

#include "editor/color_map.h"
#include "editor/history.h"
#include "editor/new_texture.h"
#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "editor/undo_command.h"
#include "editor/value_entry.h"
#include "gallery/gallery.h"
#include "gallery/gallery_control.h"
#include "output/file_commands.h"
#include "output/generate.h"
#include "output/open_texture.h"
#include "platform/graphics.h"
#include "toolkit/input.h"
#include "toolkit/mouse.h"
#include "toolkit/screens.h"

// Raised by the "Quit" button; nothing in this file lowers it again.
bool QuitRequested = false;

namespace {

void SelectColorButton(int n) {
    CurrentEntry = static_cast<int16_t>(n);
    ShowEntry(n);
}

// Answers whether the caption belongs to the value table, not whether the value changed. The
// prompt runs inside, so a true result means the user has already been asked.
bool RunValueAction(const std::string& caption) {
    for (const ValueInfo& info : ValueTable) {
        if (caption != info.Caption) continue;
        if (info.Type == ValueType::Real)
            SetValue(info, PromptReal(info.Field, info.Limit));
        else
            SetValue(info, PromptInteger(info.Field, static_cast<int>(info.Limit)));
        return true;
    }
    return false;
}

// The captions are tried in order, and the first match wins. RunValueAction does its work inside
// the condition, which is why its branch is empty. A caption that matches nothing does nothing.
void RunButtonAction(Button& button) {
    const std::string& caption = button.Caption;
    if (caption == "Quit") QuitRequested = true;
    else if (caption == "Spread") SpreadCommand();
    else if (caption == "Copy") CopyCommand();
    else if (caption == "Color1") SelectColorButton(1);
    else if (caption == "Color2") SelectColorButton(2);
    else if (caption == "Color3") SelectColorButton(3);
    else if (RunValueAction(caption)) {}
    else if (caption == "Gen") GenerateTexture();
    else if (caption == "New") {
        NewTexture();
        ForgetOpenTexture();
    }
    else if (caption == "Path") PathCommand();
    else if (caption == "Save") SaveCommand();
    else if (caption == "Load") LoadCommand();
    else if (caption == "Append") AppendTexture();
    else if (PatternNumber(caption) > 0) CyclePattern(button);
}

// Must be kept in step with RunButtonAction: an action missing here counts as Change::None and
// leaves no history step. "Load" is compared instead, so a load that leaves the state the same
// adds no step.
Change ChangeOf(const std::string& caption) {
    if (caption == "Spread" || caption == "Copy" || caption == "New" || PatternNumber(caption) > 0) return Change::Always;
    if (caption == "Load") return Change::IfDifferent;
    for (const ValueInfo& info : ValueTable)
        if (caption == info.Caption) return Change::Always;
    return Change::None;
}

Change ClickAction() {
    const int x = LastPress.X, y = LastPress.Y;
    if (Button* button = ButtonAt("Main", x, y)) {
        FlashButton(*button, 250);
        // Read before the action runs, because CyclePattern is handed the button itself and the
        // caption has to be the one that was clicked.
        const Change change = ChangeOf(button->Caption);
        RunButtonAction(*button);
        return change;
    }
    // A press outside the buttons is offered to the colour map, and counts as a change only when
    // the map accepts it.
    return ColorMapClick(x, y) ? Change::Always : Change::None;
}

// A texture picked in the gallery comes in as by "Load".
Change GalleryAction() {
    ShowGallery();
    return Change::IfDifferent;
}

Change FlashedGalleryAction() {
    FlashGalleryControl();
    return GalleryAction();
}

// The parent of the variations opened comes in as by "Load" too.
Change VaryAction() {
    ShowGallery(VariationsSource);
    return Change::IfDifferent;
}

Change FlashedVaryAction() {
    FlashVaryControl();
    return VaryAction();
}
}  // namespace

// The shared frame for every recorded command: the state is captured on both sides of the action,
// and the action's answer decides whether the pair becomes a step. Always records even equal
// states, IfDifferent only unequal ones, and None drops the pair even if they differ.
void RunRecorded(const std::function<Change()>& action) {
    // Each run ends in the pointer's drawing state, so line width and write mode are set back for
    // normal drawing before the action paints anything.
    SetLineThickness(1);
    SetWriteMode(CopyPut);
    EndUndoMessage();
    const EditState before = CaptureEditState();
    const Change change = action();
    const EditState after = CaptureEditState();
    if (change == Change::Always || (change == Change::IfDifferent && !SameEditState(before, after)))
        RecordChange(before, after);
    SetPointerDrawing();
}

void DispatchClick() { RunRecorded(ClickAction); }

void GalleryCommand(bool fromButton) { RunRecorded(fromButton ? FlashedGalleryAction : GalleryAction); }

void VaryCommand(bool fromButton) { RunRecorded(fromButton ? FlashedVaryAction : VaryAction); }
