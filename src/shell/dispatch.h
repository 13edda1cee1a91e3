// dispatch.h — every left-button press on the editor screen: the button under it acts by its caption.
#pragma once
#include <functional>

// Set by the "Quit" action; the event loop ends after the click that set it.
extern bool QuitRequested;

// Whether an action is a step of the history: typed values count even when the number stays the same,
// Load only when a texture came in, and commands that only write files or select an entry never.
enum class Change { None, Always, IfDifferent };
// Called by the click dispatcher, the gallery and the event loop's key and drop commands: runs an action in copy
// drawing and records it in the history as the change it answers says; leaves the pointer drawing state.
void RunRecorded(const std::function<Change()>& action);

// Handles the press in LastPress; leaves the pointer drawing state (XOR, 3-pixel lines, colour 15).
void DispatchClick();
// Called by the event loop for Ctrl+O (fromButton false) and a press on the gallery's button: the gallery, and one
// step of the editing history when it opened a texture that differs; leaves the pointer drawing state.
void GalleryCommand(bool fromButton);
// The same for Ctrl+R and the "Vary" button: the gallery showing variations of the texture being edited.
void VaryCommand(bool fromButton);
