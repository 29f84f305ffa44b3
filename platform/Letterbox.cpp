/*
 * Scales a picture to an area in whole-pixel arithmetic and maps points between the two,
 * multiplying in 64 bits before dividing so that int sizes do not overflow.
 */
#include "platform/Letterbox.h"

#include <algorithm>
#include <cstdint>

namespace Platform {

Letterbox Letterbox::Fit(int pw, int ph, int areaWidth, int areaHeight) {
    Letterbox box;
    box.width = areaWidth;
    box.height = areaHeight;
    box.pictureWidth = pw;
    box.pictureHeight = ph;
    if (pw <= 0 || ph <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return box;
    // Compare pw/ph with width/height without rounding: whichever side is the tighter one fills the area.
    if (std::int64_t(pw) * areaHeight > std::int64_t(ph) * areaWidth) {
        // A 1920x1080 picture in a 1024x768 area: 1920*768 exceeds 1080*1024, so the width stays
        // 1024, the height becomes 576 and y is (768-576)/2 = 96.
        box.height = int(std::int64_t(areaWidth) * ph / pw);
        box.y = (areaHeight - box.height) / 2;
    } else {
        box.width = int(std::int64_t(areaHeight) * pw / ph);
        box.x = (areaWidth - box.width) / 2;
    }
    return box;
}

void Letterbox::ToPicture(int& px, int& py) const {
    // Guards the divisions below; the point is then left unchanged.
    if (width <= 0 || height <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return;
    std::int64_t x = (std::int64_t(px) - this->x) * pictureWidth / width;
    std::int64_t y = (std::int64_t(py) - this->y) * pictureHeight / height;
    px = int(std::clamp<std::int64_t>(x, 0, pictureWidth - 1));
    py = int(std::clamp<std::int64_t>(y, 0, pictureHeight - 1));
}

void Letterbox::FromPicture(int& ax, int& ay) const {
    if (width <= 0 || height <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return;
    // Half pixels without fractions: row 540 of 1080 in that box gives 96 + 1081*576/2160 = 384,
    // which ToPicture maps back to 540.
    ax = int(this->x + (2 * std::int64_t(ax) + 1) * width / (2 * std::int64_t(pictureWidth)));
    ay = int(this->y + (2 * std::int64_t(ay) + 1) * height / (2 * std::int64_t(pictureHeight)));
}

} // namespace Platform
