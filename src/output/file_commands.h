// file_commands.h — "Save", "Load" and "Path": texture files NAME.VTX and the current folder, asked in "General".
#pragma once

// "Save": asks for a name and writes NAME.VTX atomically, asking before it replaces one.
void SaveCommand();
// "Load": asks for a name, checks all of NAME.VTX, and only then shows it as the texture being edited.
void LoadCommand();
// "Path": shows the current folder, asks for a new one and moves there.
void PathCommand();
// Called by BuildScreens: the screen "Path" whose one field, over the box of "General", takes folder names.
void BuildPathScreen();
// Called by Load and by start-up with a texture from the command line: the whole editor shows the texture now in
// the globals; entry 1 ends current, as after picking "Color1".
void ShowWholeTexture();
