// dispatch.cpp — the caption table: fixed actions, the 36 value buttons, then the pattern button.
#include "editor/dispatch.h"

#include <cstring>
#include <string>

#include "editor/color_map.h"
#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "editor/value_entry.h"
#include "output/file_commands.h"
#include "output/generate.h"
#include "platform/graphics.h"
#include "shell/mouse.h"
#include "toolkit/input.h"
#include "toolkit/screens.h"

namespace {
void SelectColorButton(int n) {
    CurrentEntry = static_cast<int16_t>(n);
    ShowEntry(n);
}

// Looks the caption up in ValueTable by exact text; the first matching row supplies the prompt's
// field and limit. True means only that the caption named a value button, not that the value is
// now different.
bool RunValueAction(const std::string& caption) {
    for (const ValueInfo& info : ValueTable) {
        if (caption != info.Caption) continue;
        // Limit is a double in every row, so the integer prompt needs the cast. SetValue tests the
        // same Type again to choose the member it writes.
        if (info.Type == ValueType::Real)
            SetValue(info, PromptReal(info.Field, info.Limit));
        else
            SetValue(info, PromptInteger(info.Field, static_cast<int>(info.Limit)));
        return true;
    }
    return false;
}

// The captions are tried in order and the first match ends the chain. The value branch has an
// empty body because RunValueAction has already prompted and stored by the time it returns true.
// The pattern button comes last and is known by holding any of the pattern keywords, since its
// caption changes with the choice.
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
    else if (caption == "New") NewTexture();
    else if (caption == "Path") PathCommand();
    else if (caption == "Save") SaveCommand();
    else if (caption == "Load") LoadCommand();
    else if (caption == "Append") AppendTexture();
    else if (PatternNumber(caption) > 0) CyclePattern(button);
}
}  // namespace

// Works from the recorded press, not from where the pointer is now. A press that hits no button on
// Main goes to the colour map.
void DispatchClick() {
    const int x = LastPress.X, y = LastPress.Y;
    SetLineThickness(1);
    SetWriteMode(CopyPut);
    if (Button* button = ButtonAt("Main", x, y)) {
        FlashButton(*button, 250);
        RunButtonAction(*button);
    } else {
        ColorMapClick(x, y);
    }
    SetPointerDrawing();
}
