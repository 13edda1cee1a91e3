// layouts.h — the four screens of the program, built once at start-up.
#pragma once

// Builds "Title", "Title2", "Closer", "Main" and the folder prompt "Path" with all their controls; draws nothing.
void BuildScreens();
