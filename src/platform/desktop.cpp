// desktop.cpp — the clipboard and the title handed to the backend, and the queue of dropped things.
#include "platform/desktop.h"

#include <deque>

#include "platform/backend.h"

namespace {
std::deque<DroppedItem> Dropped;
std::string Title;
}  // namespace

bool SetClipboardText(const std::string& text) { return BackendSetClipboard(text); }
bool GetClipboardText(std::string& text) { return BackendGetClipboard(text); }

void PushDroppedItem(const DroppedItem& item) { Dropped.push_back(item); }

bool TakeDroppedItem(DroppedItem& item) {
    if (Dropped.empty()) return false;
    item = std::move(Dropped.front());
    Dropped.pop_front();
    return true;
}


void SetWindowTitle(const std::string& title) {
    if (title == Title) return;
    Title = title;
    BackendSetTitle(title);
}

const std::string& WindowTitle() { return Title; }

void ResetDesktop() {
    Dropped.clear();
    Title.clear();
}
