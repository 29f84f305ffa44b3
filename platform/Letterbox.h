#pragma once
// Where a picture goes in a larger or smaller area when its shape must be kept: centred, as large as fits, the
// rest left as bars (a movie in the window, the game's screen in a full-screen window), and the way back from
// a point of the area to the picture's pixel under it. Plain arithmetic; any thread.

namespace Platform {

struct Letterbox {
    // The picture's place in the area, in the area's pixels from its top-left corner.
    int x = 0, y = 0, width = 0, height = 0;
    // The picture's own size.
    int pictureWidth = 0, pictureHeight = 0;

    // The fit of a picture of pw x ph in an area of width x height; the whole area when either is empty.
    static Letterbox Fit(int pw, int ph, int width, int height);

    // The picture's pixel under a point of the area; points in the bars go to the nearest edge pixel.
    void ToPicture(int& px, int& py) const;
    // The point of the area at the centre of a picture's pixel (the inverse, up to rounding).
    void FromPicture(int& ax, int& ay) const;
};

} // namespace Platform
