// screens.h — named screens made of panels, labels, buttons and fields, kept for the whole run.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

struct Panel {
    int16_t X1, Y1, X2, Y2;
    int16_t LightColor, FaceColor, DarkColor;
};

struct Label {
    int16_t X1, Y1, X2, Y2;
    int16_t LightColor, BandColor, DarkColor, FillColor;
    int16_t TextColor, Font;
    std::string Text;  // "~" separates lines
};

struct Button {
    int16_t X1, Y1, X2, Y2;
    int16_t LightColor, FaceColor, DarkColor;
    int16_t TextColor, Font;
    std::string Caption;
};

struct Field {
    std::string Name;
    int16_t X1, Y1, X2, Y2;
    int16_t LightColor, BandColor, DarkColor, FillColor;
    int16_t TextColor, Font;
    bool AllowLetters, AllowDigits, AllowPeriod, AllowOther, UpperCase, AllowSpace;
};

// Records live in deques: adding never moves an earlier record, so references stay valid for the run.
struct Screen {
    std::string Name;
    std::deque<Panel> Panels;
    std::deque<Label> Labels;
    std::deque<Button> Buttons;
    std::deque<Field> Fields;
};

struct ScreenRegistry_t {
    std::deque<Screen> Screens;  // in order of creation
};
extern ScreenRegistry_t ScreenRegistry;

struct FieldFlags {
    bool AllowLetters = false, AllowDigits = false, AllowPeriod = false;
    bool AllowOther = false, UpperCase = false, AllowSpace = false;
};

// Called once at program start: the registry empty.
void InitScreens();
void AddPanel(const std::string& screen, int x1, int y1, int x2, int y2, int light, int face, int dark);
void AddLabel(const std::string& screen, int x1, int y1, int x2, int y2, int light, int band, int dark, int fill,
              int textColor, int font, const std::string& text);
void AddButton(const std::string& screen, int x1, int y1, int x2, int y2, int light, int face, int dark,
               int textColor, int font, const std::string& caption);
void AddField(const std::string& screen, const std::string& name, int x1, int y1, int x2, int y2, int light,
              int band, int dark, int fill, int textColor, int font, FieldFlags flags);
// The last screen of that name, or nullptr.
Screen* FindScreen(const std::string& name);
// The last field of that name on that screen, or nullptr.
Field* FindField(const std::string& screen, const std::string& name);
