// value_entry.cpp — typed entry of texture values: a value over its limit beeps and the prompt starts again.
#include "editor/value_entry.h"

#include <cstdlib>
#include <string>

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

int PromptInteger(const std::string& field, int limit) {
    for (;;) {
        std::string text = PromptField("Main", field, LeftHalfBlock, 3);
        if (text.empty()) text = "0";
        const long value = ReadWhole(text);
        if (value > limit) {
            Beep(1);
            continue;
        }
        SetFieldText("Main", field, text, 0);
        return static_cast<int>(value);
    }
}

double PromptReal(const std::string& field, double limit) {
    for (;;) {
        std::string text = PromptField("Main", field, LowerHalfBlock, 6);
        if (text.empty()) text = "0";
        const double value = ReadReal(text);
        if (value > limit) {
            Beep(1);
            continue;
        }
        SetFieldText("Main", field, text, 0);
        return value;
    }
}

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
