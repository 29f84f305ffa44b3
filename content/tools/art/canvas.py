"""Drawing helpers of the art generator: a supersampled canvas in world units whose origin is its centre, simple
shaded shapes, and the step down to an art set's pixel scale. Everything is deterministic: no clocks, no global
random state (callers pass their own seeded random.Random)."""

import math

from PIL import Image, ImageDraw, ImageFilter

# Pixels per world unit while drawing; pictures are reduced to their art set's scale afterwards.
SS = 4


def shade(colour, factor):
    """colour (r, g, b[, a]) lightened (factor > 1) or darkened (< 1)."""
    r, g, b = colour[:3]
    a = colour[3] if len(colour) > 3 else 255
    if factor >= 1:
        k = factor - 1
        return (int(r + (255 - r) * k), int(g + (255 - g) * k), int(b + (255 - b) * k), a)
    return (int(r * factor), int(g * factor), int(b * factor), a)


def alpha(colour, a):
    return (colour[0], colour[1], colour[2], int(a))


class Canvas:
    """A transparent RGBA picture of w x h world units, drawn at SS pixels per unit; (0, 0) is its centre."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.image = Image.new("RGBA", (int(round(w * SS)), int(round(h * SS))), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)

    def px(self, x, y):
        return (self.image.width / 2 + x * SS, self.image.height / 2 + y * SS)

    def ellipse(self, x, y, rx, ry, fill, outline=None, width=1.0):
        x0, y0 = self.px(x - rx, y - ry)
        x1, y1 = self.px(x + rx, y + ry)
        self.draw.ellipse((x0, y0, x1, y1), fill=fill, outline=outline,
                          width=max(1, int(width * SS)) if outline else 0)

    def circle(self, x, y, r, fill, outline=None, width=1.0):
        self.ellipse(x, y, r, r, fill, outline, width)

    def polygon(self, points, fill, outline=None):
        self.draw.polygon([self.px(x, y) for x, y in points], fill=fill, outline=outline)

    def line(self, points, fill, width=1.0):
        self.draw.line([self.px(x, y) for x, y in points], fill=fill, width=max(1, int(width * SS)), joint="curve")

    def rect(self, x0, y0, x1, y1, fill, outline=None, width=1.0, radius=0):
        a, b = self.px(x0, y0)
        c, d = self.px(x1, y1)
        if radius:
            self.draw.rounded_rectangle((a, b, c, d), radius=radius * SS, fill=fill, outline=outline,
                                        width=max(1, int(width * SS)) if outline else 0)
        else:
            self.draw.rectangle((a, b, c, d), fill=fill, outline=outline,
                                width=max(1, int(width * SS)) if outline else 0)

    def blob(self, x, y, rx, ry, colour, outline=True):
        """A shaded body: dark rim, fill, and a highlight towards the top left."""
        if outline:
            self.ellipse(x, y, rx + 0.8, ry + 0.8, shade(colour, 0.35))
        self.ellipse(x, y, rx, ry, colour)
        self.ellipse(x - rx * 0.25, y - ry * 0.25, rx * 0.55, ry * 0.5, shade(colour, 1.25))
        self.ellipse(x - rx * 0.35, y - ry * 0.35, rx * 0.2, ry * 0.18, shade(colour, 1.6))

    def glow(self, x, y, r, colour, steps=6):
        """Soft radial light: concentric discs whose alpha grows towards the centre."""
        for i in range(steps):
            k = 1 - i / steps
            self.circle(x, y, r * k, alpha(colour, colour[3] * (i + 1) / steps / 2 if len(colour) > 3 else
                                           255 * (i + 1) / steps / 2))

    def blur(self, radius_units):
        self.image = self.image.filter(ImageFilter.GaussianBlur(radius_units * SS))
        self.draw = ImageDraw.Draw(self.image)


def rotated(image, degrees):
    """The picture turned so that what faced screen-down faces the direction `degrees` (0 down, 90 right)."""
    if degrees % 360 == 0:
        return image
    return image.rotate(degrees, resample=Image.BICUBIC, expand=False)


def to_scale(image, scale):
    """A supersampled picture reduced to `scale` pixels per unit (at least 1 x 1)."""
    w = max(1, int(round(image.width * scale / SS)))
    h = max(1, int(round(image.height * scale / SS)))
    return image.resize((w, h), resample=Image.LANCZOS)


def polar(r, degrees):
    a = math.radians(degrees)
    return (r * math.sin(a), r * math.cos(a))
