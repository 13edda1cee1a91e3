// view_settings.h — the large view's choices kept between runs in $XDG_CONFIG_HOME/velmora/view.conf
// (~/.config/velmora/view.conf by default): the shape or the user's scene, the backdrop, and the scene file. One
// "key=value" a line; a damaged file is passed over with one line on standard error, and the defaults hold.
#pragma once
#include <string>

#include "render/scene.h"

struct ViewChoices {
    bool ShowScene = false;  // the user's scene rather than Shape
    PreviewShape Shape = PreviewShape::Sphere;
    PreviewBackdrop Backdrop = PreviewBackdrop::Wall;
    std::string Scene;  // the scene file, an absolute path; "" before one is chosen
};

// Off unless the real program's start-up (or a test) turns it on: nothing else reads or writes the file.
extern bool ViewSettingsEnabled;

// The file's path; "" when neither XDG_CONFIG_HOME nor HOME names a folder.
std::string ViewSettingsPath();
// The file's text for choices.
std::string FormatViewChoices(const ViewChoices& choices);
// Reads the file's text; false (choices untouched) with the line at fault in why when it is damaged.
bool ParseViewChoices(const std::string& text, ViewChoices& choices, std::string& why);
// Called by start-up: the kept choices, or the defaults when there are none; a damaged or unreadable file is said in
// one line on standard error.
ViewChoices LoadViewChoices();
// Called when a choice changes (and by --scene): the file written whole, through a temporary file; a failure is said
// once a run on standard error and changes nothing else.
void SaveViewChoices(const ViewChoices& choices);
