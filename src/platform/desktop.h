// desktop.h — what the desktop around the window offers: the clipboard's text, files dropped on the window, and
// the window's title. The backends fill in the drops and carry out the rest (headless: in memory, for tests).
#pragma once
#include <string>

// Called by Ctrl+C: the text goes on the desktop's clipboard; false when the clipboard cannot take it.
bool SetClipboardText(const std::string& text);
// Called by Ctrl+V: the clipboard's text ("" when it holds none); false when it cannot be read.
bool GetClipboardText(std::string& text);

// One thing dropped on the window: a file's path, or text dragged from another program.
struct DroppedItem {
    std::string Text;
    bool IsFile = true;
};
// Called by the backends for every file or piece of text dropped on the window, in order.
void PushDroppedItem(const DroppedItem& item);
// Called by the event loop each pass: the oldest item dropped and not yet taken; false when there is none.
bool TakeDroppedItem(DroppedItem& item);

// Called by the event loop each pass: the window's title; the window hears of it only when it changes.
void SetWindowTitle(const std::string& title);
// The title last set ("" before any).
const std::string& WindowTitle();
// Called by start-up and tests: nothing dropped waits, and no title has been set.
void ResetDesktop();
