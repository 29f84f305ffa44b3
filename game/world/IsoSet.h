#pragma once
// KrellixAI::IsoSet: an isometric sprite set, a static map decoration in two layers. Its base image is drawn at
// once, flat under everything drawn later in the frame; its element image is cut into IsoSetElements queued into
// the draw list at their own depth lines, so actors stand in front of or behind the parts of the set.
//
// The set file ("gfx/assets/<image less its 3-character extension>isoset"): two text lines (element image name,
// base image name; line feed ends a line, carriage returns dropped), then little-endian int32s: base offset x,
// base offset y, record count (0 or less: none), and count records of five int32s {x, y, width, height, depth}.
// Values are file units: f stands for f / 2 world units (halved toward zero). Image names n are fetched as
// "gfx/assets/isoset/<n>@linear", else "gfx/assets/isoset2/<n>@linear".
//
// A file that does not open or is damaged (cut short, a count the file cannot hold, an implausible value) is
// refused with a console line: the set stays empty and IsLoaded answers false.
//
// Built on the level-loading thread; updated and drawn on the main thread.

#include "game/world/IsoSetElement.h"

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/Vector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace KrellixAI {

class RenderableManager;

class IsoSet : public Vorn::RefCounter {
public:
    // The content of a set file, as read.
    struct FileData {
        struct Record {
            int32_t x, y, width, height, depth;
        };
        Vorn::NarrowString elementImage;
        Vorn::NarrowString baseImage;
        int32_t offsetX = 0, offsetY = 0;
        std::vector<Record> records;
    };
    static constexpr int kRecordSize = 20;
    static constexpr int kMaxLine = 1024;           // longest image-name line
    static constexpr int32_t kMaxValue = 1 << 20;   // largest magnitude of a file value (far beyond any image)
    static constexpr int kMaxFileSize = 16 << 20;

    // Loads the set file at path (full virtual path); position in world units; scale the game scale.
    IsoSet(const Vorn::NarrowString& path, const Vector<float>& position, float scale);
    // An empty set at position (the set part of an animated set).
    IsoSet(const Vector<float>& position, float scale);
    ~IsoSet() override;
    IsoSet(const IsoSet&) = delete;
    IsoSet& operator=(const IsoSet&) = delete;

    // Draws the base now when it meets the view and appends the elements that meet it to list. The scale
    // argument is not used: the set keeps the scale it was built with.
    virtual void AddToRenderList(Vorn::Surface* target, const int* camera, float scale, RenderableManager* list);
    // Draws the base image at screenPosition + base offset.
    virtual void Render(Vorn::Surface* target, const Vector<float>& screenPosition);
    // A plain set does not change; an animated one advances.
    virtual void Update(float dt) {}

    // False when the set file was refused (or, for an animated set, when it has no frames).
    virtual bool IsLoaded() const { return loaded; }

    // Parses a whole set file; false with the reason in error for a damaged one.
    static bool Parse(const unsigned char* data, std::size_t size, FileData& out, Vorn::NarrowString& error);
    // The set file of an image name: "gfx/assets/" + name less its last 3 characters + "isoset" (empty for a
    // name shorter than 3 characters).
    static Vorn::NarrowString SetFileOf(const Vorn::NarrowString& imageName);
    // An image by the image-name rule ("isoset/" first, then "isoset2/"); null when neither gives one.
    static Vorn::SmartPtr<Vorn::Surface> FetchImage(const Vorn::NarrowString& name);

    Vorn::SmartPtr<Vorn::Surface> elementImage;
    Vorn::SmartPtr<Vorn::Surface> baseImage;
    Vector<float> baseOffset;    // scaled pixels
    Vorn::Rect baseRect;         // scaled pixels, before the camera
    Vector<float> scaledPosition;
    std::vector<std::unique_ptr<IsoSetElement>> elements;

protected:
    bool loaded = false;

private:
    bool Load(const Vorn::NarrowString& path, const Vector<float>& position, float scale);
};

} // namespace KrellixAI
