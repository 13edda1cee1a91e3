// value_entry.h — typed values with an upper limit, the pattern button, and the beep.
#pragma once
#include <string>

struct Button;

// Prompts in a Main-screen field until a whole number 0..limit is typed; the field keeps the typed text.
int PromptInteger(const std::string& field, int limit);
// Prompts in a Main-screen field until a real 0..limit is typed; the field keeps the typed text.
double PromptReal(const std::string& field, double limit);
// Reads digits with at most one point ("." "5." ".5" included); anything else reads as 0.
double ReadReal(const std::string& text);
// The value a user gets by typing value in its field's format: a real to two decimals, a whole number rounded; what
// the wheel and the breeding store, so every value they make could have been typed.
double TypedValue(bool real, double value);
void CyclePattern(Button& button);
void Beep(int count);
