// screens.cpp — the screen registry: screens are created by their first control and found by exact name.
#include "toolkit/screens.h"

// Holds the registry that the drawing and input code read. Each Add function finds its screen by
// name, creates it if needed, and appends a record with numbers narrowed to 16 bits and strings
// cut to length. Records keep the order in which they were added, which later decides what is
// drawn on top and which match a lookup returns.
ScreenRegistry_t ScreenRegistry;

namespace {
// The records are filled by brace initialisation, which rejects an implicit int to int16_t
// conversion, so every number passes through here. Values should already lie between -32768 and
// 32767.
int16_t I16(int v) { return static_cast<int16_t>(v); }

// Strings are kept as copies of at most 255 characters.
std::string Cut(const std::string& s) { return s.size() > 255 ? s.substr(0, 255) : s; }

void CreateScreen(const std::string& name) {
    ScreenRegistry.Screens.push_back(Screen{});
    ScreenRegistry.Screens.back().Name = Cut(name);
}

Screen& ScreenForAdding(const std::string& name) {
    if (!FindScreen(name)) CreateScreen(name);
    return *FindScreen(name);
}
}  // namespace

// Destroys every record, so pointers and references obtained earlier must not be used afterwards.
void InitScreens() { ScreenRegistry.Screens.clear(); }

// The comparison is exact, so "main" does not find "Main". The pointer leads to the live record,
// and changes made through it last.
Screen* FindScreen(const std::string& name) {
    Screen* found = nullptr;
    for (Screen& s : ScreenRegistry.Screens)
        if (s.Name == name) found = &s;
    return found;
}

Field* FindField(const std::string& screen, const std::string& name) {
    Screen* s = FindScreen(screen);
    if (!s) return nullptr;
    Field* found = nullptr;
    for (Field& f : s->Fields)
        if (f.Name == name) found = &f;
    return found;
}

void AddPanel(const std::string& screen, int x1, int y1, int x2, int y2, int light, int face, int dark) {
    ScreenForAdding(screen).Panels.push_back(
        Panel{I16(x1), I16(y1), I16(x2), I16(y2), I16(light), I16(face), I16(dark)});
}

void AddLabel(const std::string& screen, int x1, int y1, int x2, int y2, int light, int band, int dark, int fill,
              int textColor, int font, const std::string& text) {
    // The cut is made on the whole text, so the "~" separators count towards the 255 characters.
    ScreenForAdding(screen).Labels.push_back(Label{I16(x1), I16(y1), I16(x2), I16(y2), I16(light), I16(band),
                                                   I16(dark), I16(fill), I16(textColor), I16(font), Cut(text)});
}

void AddButton(const std::string& screen, int x1, int y1, int x2, int y2, int light, int face, int dark,
               int textColor, int font, const std::string& caption) {
    ScreenForAdding(screen).Buttons.push_back(Button{I16(x1), I16(y1), I16(x2), I16(y2), I16(light), I16(face),
                                                     I16(dark), I16(textColor), I16(font), Cut(caption)});
}

void AddField(const std::string& screen, const std::string& name, int x1, int y1, int x2, int y2, int light,
              int band, int dark, int fill, int textColor, int font, FieldFlags flags) {
    // Values are matched to members by position. The six flags are all bool, so a changed order in
    // Field would still compile but mix up the rules; AllowSpace comes after UpperCase.
    ScreenForAdding(screen).Fields.push_back(Field{Cut(name), I16(x1), I16(y1), I16(x2), I16(y2), I16(light),
                                                   I16(band), I16(dark), I16(fill), I16(textColor), I16(font),
                                                   flags.AllowLetters, flags.AllowDigits, flags.AllowPeriod,
                                                   flags.AllowOther, flags.UpperCase, flags.AllowSpace});
}
