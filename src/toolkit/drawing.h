// drawing.h — the two box styles, text fitting, buttons, labels and whole screens.
#pragma once
#include <cstdint>
#include <string>

void DrawBevelBox(int x1, int y1, int x2, int y2, int light, int face, int dark);
void DrawFrameBox(int x1, int y1, int x2, int y2, int light, int band, int dark, int fill);
// The one-pixel sunken frame around a size×size picture at (x, y): dark on the top and left, light on the bottom
// and right.
void DrawPictureFrame(int x, int y, int size);
// Largest size (at least 1) at which lineCount lines of text fit the box less a 3-pixel margin.
int16_t FitTextSize(int lineCount, int x1, int y1, int x2, int y2, int font, const std::string& text);
// The longest start of text that fits width pixels in the current text style, marked with "..." when cut.
std::string FitTextWidth(const std::string& text, int width);
// The longest end of text that fits, marked with "..." in front when cut (a folder's path keeps its last names).
std::string FitTextTail(const std::string& text, int width);
void DrawButton(int x1, int y1, int x2, int y2, int light, int face, int dark, int textColor, int font,
                const std::string& caption);
void DrawLabel(int x1, int y1, int x2, int y2, int light, int band, int dark, int fill, int textColor, int font,
               const std::string& text);
// Draws every control of a screen, panels first; an unknown name draws nothing at all.
void ShowScreen(const std::string& name, bool clearFirst);
