// generate.h — "Gen" and "Append": ask in "General" for file, texture name and mandel count, then write NAME.INC.
#pragma once
#include <cstdint>
#include <string>

#include "editor/texture_params.h"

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
