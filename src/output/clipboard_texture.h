// clipboard_texture.h — Ctrl+C and Ctrl+V on the editor screen: the texture as "Gen" writes it onto the desktop's
// clipboard, and a texture read from the clipboard's text as the include reader reads a file.
#pragma once
#include <string>

// The name Ctrl+C writes under when Gen or Append has not been given one.
constexpr const char* ClipboardTextureName = "TEXTURE";

// The text Ctrl+C puts on the clipboard: what "Gen" would write under name, each line ending in a line feed alone.
std::string ClipboardDeclaration(const std::string& name);
// Called by the event loop for Ctrl+C: checks the texture as "Gen" does (one normal, a mandel count), puts it on the
// clipboard under the last name given to Gen or Append and says "Copied!" in "General".
void CopyTextureToClipboard();
// Called by the event loop for Ctrl+V: the first texture of the clipboard's text becomes the texture being edited,
// shown as after "Load"; "General" says "Pasted!", how many there were, or "No texture on the clipboard!". True when
// a texture came in.
bool PasteTextureFromClipboard();
