// open_texture.h — what the window's title names: the file (and the texture in it) last opened or written, or the
// texture pasted, and whether the texture being edited differs from what that file holds.
#pragma once
#include <string>

// Called by Load, Save, Gen, Append, the gallery, start-up and dropped files once file holds, or gave, the texture
// being edited: file is shown by its name alone; texture is the name it has in an include file ("" for a .VTX).
void NoteOpenTexture(const std::string& file, const std::string& texture);
// Called by Ctrl+V: the texture came from the clipboard under this name; no file holds it.
void NotePastedTexture(const std::string& texture);
// Called by "New" and start-up once the texture stands as it starts: nothing is open, and the title shows a change
// from this texture as unsaved.
void ForgetOpenTexture();
// Called by the event loop each pass: "STONE in STONES.INC * — Velmora" ("*" while the texture differs from its
// file), "STONE.VTX — Velmora", "New texture * — Velmora", or "Velmora" alone before anything is opened or changed.
std::string WindowTitleText();
