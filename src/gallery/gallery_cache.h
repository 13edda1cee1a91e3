// gallery_cache.h — the gallery's pictures kept as PNG files under $XDG_CACHE_HOME/velmora/ (else ~/.cache/velmora/),
// one per picture, named by a hash of everything that decides it: the texture's text, the scene, the size and the
// renderer. The whole key is kept in the file, so a file that is missing, damaged or not ours is rendered again;
// textures POV-Ray refused are recorded too, so they are not tried on every visit. A cache that cannot be written
// costs speed only.
#pragma once
#include <cstdint>
#include <string>

#include "render/rgb_image.h"

// Every gallery picture is this wide and high.
constexpr int GalleryPictureSize = 105;
// The oldest pictures go once the cache holds more than this.
extern uint64_t GalleryCacheCapBytes;

// The folder the cache lives in; "" when there is no cache home.
std::string GalleryCacheFolder();
// Called once per visit of the gallery: what stands for POV-Ray's version in the key, read without running it (the
// renderer's path, size and modification time); "" when there is no renderer.
std::string RendererStamp();
// The key of a picture of the texture (the preview's texture text) with the renderer of that stamp.
std::string PictureKey(const std::string& textureText, const std::string& rendererStamp);
// The file a key's picture is kept in (its failure record has ".failed" in place of ".png").
std::string PictureFileName(const std::string& key);

enum class CacheLookup { Miss, Picture, Failed };
// A picture (into image) or a recorded failure (its one-word reason into reason) kept for exactly this key.
CacheLookup LookUpPicture(const std::string& key, RgbImage& image, std::string& reason);
// Called when a render finishes: the picture kept for the key (a failure kept for it goes); false when the cache
// cannot be written.
bool StorePicture(const std::string& key, const RgbImage& image);
// Called when POV-Ray refuses a texture (a parse error in the texture's own file, nothing else): the failure kept
// for the key, with its one-word reason.
bool StoreFailure(const std::string& key, const std::string& reason);
// Called when the gallery closes after it stored anything: the oldest files dropped until the cap holds.
void TrimCache();
