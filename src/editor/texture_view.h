// texture_view.h — the whole texture shown again after it was replaced at once (Load, undo, redo).
#pragma once

// Pattern caption, every value field in its format, every entry's palette slot and transparency, and last
// the bars of entry `current`, which ends current and highlighted.
void ShowWholeTexture(int current);
