// sdl_editor_screen.h — the editor screen as start-up leaves it, drawn into the sdl backend's open window, for tests
// that run the editor's event loop there.
#pragma once
#include "editor/color_map.h"
#include "editor/history.h"
#include "editor/new_texture.h"
#include "editor/patterns.h"
#include "editor/texture_params.h"
#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/text.h"
#include "shell/dispatch.h"
#include "shell/layouts.h"
#include "shell/startup.h"
#include "toolkit/drawing.h"
#include "toolkit/screens.h"

// Called once the window is open: window and screen coordinates agree, "Main" shows the start texture, the history
// is empty and nothing asks the loop to end.
inline void ShowFreshEditor() {
    SDL_SetWindowSize(SdlWindow.Window, 800, 600);
    BackendPollMouse();
    ResetFonts();
    InitScreens();
    LoadFonts();
    BuildScreens();
    ShowScreen("Main", true);
    TextureParams = TextureParams_t{};
    PatternIndex = 1;
    CurrentEntry = HighlightedEntry = 1;
    DrawSwatches();
    NewTexture();
    ClearHistory();
    QuitRequested = false;
}
