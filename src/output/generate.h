// generate.h — "Gen" and "Append": ask in "General" for file, texture name and mandel count, then write NAME.INC.
#pragma once
#include <cstdint>
#include <string>

#include "editor/texture_params.h"

// The include file "Gen" or "Append" last wrote, or "Load" last read a texture from, as an absolute path, and that
// texture's name; "" before any. A user's scene that includes the file shows the texture there first.
extern std::string LastIncludeFile, LastIncludeTexture;
// Called by those commands once the file is written or read: notes fileName (in the current folder) and name.
void NoteIncludeTexture(const std::string& fileName, const std::string& name);

// The longest texture name "General" takes.
constexpr int16_t TextureNameLength = 40;

// The texture name last given to Gen or Append in this session; "" before any.
extern std::string LastTextureName;

void GenerateTexture();
void AppendTexture();
bool OnlyOneNormal();
// The same for any texture's values (a listed one in the gallery).
bool OnlyOneNormal(const TextureParams_t& params);
bool FileExists(const std::string& name);
bool AskReplace();
void AskMandelValue();
// A name "Gen" accepts: capitals and digits as "General" admits them, 1 to 40 of them, not starting with a digit.
bool IsValidTextureName(const std::string& name);
// The declaration of the texture being edited into fileName, after the file's present content when keepOld
// ("Append"); written atomically, so a failure (false) leaves the file as it was.
bool WriteDeclarationFile(const std::string& fileName, const std::string& textureName, bool keepOld);
