#pragma once
// How graphics code (atlases, bitmap fonts, animations) gets an image asset by name. The asset dictionary lives
// above graphics (engine/application), so it installs a getter here while it exists; with it, names are cached
// and their "@" options applied. Without it, the image file is loaded directly: the options are dropped, and a
// name ending in a dot gets the first image extension whose file opens.
//
// Threads: any (loader threads load fonts and atlases); the getter itself guards the dictionary.

#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"

namespace Vorn {

class Surface;

// True and the surface (null when it cannot be loaded) when a dictionary answered; false when there is none.
using ImageAssetGetter = bool (*)(const NarrowString& name, SmartPtr<Surface>& out);

// Installed once by the asset dictionary's code; null removes it.
void SetImageAssetGetter(ImageAssetGetter getter);

// The image asset through the dictionary, else loaded directly; null (and a console line) when it cannot be.
SmartPtr<Surface> GetImageAsset(const NarrowString& name);
// True when an installed getter reports a live dictionary answering for name (which it then loads into out).
bool GetImageAssetFromDictionary(const NarrowString& name, SmartPtr<Surface>& out);
// The direct load: options after the last "@" dropped, a trailing dot completed with an image extension.
SmartPtr<Surface> LoadImageAssetFile(const NarrowString& name);

} // namespace Vorn
