// input.h — finding the button under a point, flashing it, and text shown or typed in fields.
#pragma once
#include <cstdint>
#include <string>

struct Button;
struct Field;

// The last button of the screen that contains the point (edges included), or nullptr.
Button* ButtonAt(const std::string& screen, int x, int y);
// The last field of the screen that contains the point (edges included), or nullptr.
Field* FieldAt(const std::string& screen, int x, int y);
// Pressed look, a wait of delayMs, raised look again; with 0 it simply redraws the button. Background work goes on
// during the wait.
void FlashButton(Button& button, uint16_t delayMs);
// Shows text centred in a field; with holdSeconds > 0 waits that long (background work going on) and leaves the
// field empty.
void SetFieldText(const std::string& screen, const std::string& field, const std::string& text, int16_t holdSeconds);
// Reads a line typed into a field under its character rules, up to maxLength characters; ends with Enter.
std::string PromptField(const std::string& screen, const std::string& field, const std::string& prompt,
                        int16_t maxLength);

// Watches every SetFieldText call (screen, field, text, hold) before it draws; tests and tools set it.
extern void (*FieldTextObserver)(const std::string& screen, const std::string& field, const std::string& text,
                                 int16_t holdSeconds);
// Watches every PromptField call (screen, field, prompt, maxLength) before it reads a key; test tools set it.
extern void (*PromptObserver)(const std::string& screen, const std::string& field, const std::string& prompt,
                              int16_t maxLength);
