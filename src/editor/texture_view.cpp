// texture_view.cpp — redraws everything that shows the texture through the same functions the edits use.
#include "editor/texture_view.h"

#include "editor/color_map.h"
#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "toolkit/input.h"
#include "toolkit/screens.h"

namespace {
// Redraws the Main screen from the globals, finding the pattern button by whether PatternNumber
// accepts its caption.
Button* FindPatternButton() {
    Screen* main = FindScreen("Main");
    if (!main) return nullptr;
    for (Button& button : main->Buttons)
        if (PatternNumber(button.Caption) > 0) return &button;
    return nullptr;
}

void SelectEntry(int n) {
    CurrentEntry = static_cast<int16_t>(n);
    ShowEntry(n);
}
}  // namespace

void ShowWholeTexture(int current) {
    if (Button* button = FindPatternButton()) {
        button->Caption = PatternNames[PatternIndex];
        FlashButton(*button, 0);
    }
    RefreshFields();
    // The wanted entry is left out here and selected last, so CurrentEntry and the final ShowEntry
    // agree: for 3 the order is 10 to 4, 2, 1, 3.
    for (int n = 10; n >= 1; --n)
        if (n != current) SelectEntry(n);
    SelectEntry(current);
}
