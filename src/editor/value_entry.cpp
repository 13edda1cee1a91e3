// value_entry.cpp — typed entry of texture values: a value over its limit beeps and the prompt starts again.
#include "editor/value_entry.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "editor/number_format.h"
#include "editor/patterns.h"
#include "platform/system.h"
#include "toolkit/input.h"
#include "toolkit/screens.h"

namespace {
const std::string LeftHalfBlock(1, static_cast<char>(221));
const std::string LowerHalfBlock(1, static_cast<char>(220));

long ReadWhole(const std::string& text) {
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}
}  // namespace

double ReadReal(const std::string& text) {
    int points = 0, digits = 0;
    for (char c : text) {
        if (c == '.')
            ++points;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return 0;
    }
    if (points > 1 || digits == 0) return 0;
    // A leading zero lets strtod read ".5" and "5." as well.
    return std::strtod(("0" + text).c_str(), nullptr);
}

double TypedValue(bool real, double value) {
    return ReadReal(real ? FormatReal(value, 0, 2) : FormatInteger(std::lround(value), 0));
}

namespace {
// Prompts until the value read from the typed text is within the limit; the field keeps the text as typed.
double PromptWithin(const std::string& field, const std::string& prompt, int16_t maxLength, double limit,
                    double (*read)(const std::string&)) {
    for (;;) {
        std::string text = PromptField("Main", field, prompt, maxLength);
        if (text.empty()) text = "0";
        const double value = read(text);
        if (value <= limit) {
            SetFieldText("Main", field, text, 0);
            return value;
        }
        Beep(1);
    }
}
}  // namespace

int PromptInteger(const std::string& field, int limit) {
    return static_cast<int>(PromptWithin(field, LeftHalfBlock, 3, limit,
                                         [](const std::string& text) { return static_cast<double>(ReadWhole(text)); }));
}

double PromptReal(const std::string& field, double limit) { return PromptWithin(field, LowerHalfBlock, 6, limit, ReadReal); }

void CyclePattern(Button& button) {
    PatternIndex = PatternIndex >= PatternCount ? int16_t{1} : static_cast<int16_t>(PatternIndex + 1);
    button.Caption = PatternNames[PatternIndex];
    FlashButton(button, 0);
}

void Beep(int count) {
    for (int i = 0; i < count; ++i) {
        Sound(100);
        Delay(25);
        NoSound();
    }
}
