// help_screen.h — F1 on the editor screen: every key and mouse action beyond the buttons, on a screen of its own
// that gives "Main" back exactly as it was.
#pragma once

constexpr int HelpScanCode = 59;  // F1, an extended key

// Called by the event loop for F1: shows the help until any key or a click, then "Main" as it was.
void ShowHelpScreen();
