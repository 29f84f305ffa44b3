/*
 * Shows one achievement banner that slides down from the top edge, holds and slides back. Show
 * sets the title and icon and starts the sequence, Update moves it through its states and turns
 * the timer into slide, from 0 for hidden to 1 for fully out. Render and GetBox both derive the
 * position from slide and LayoutFor, so the reported box matches what is drawn. Update has to run
 * every frame, or a shown banner never moves on.
 */
#include "game/progression/Achievements.h"

#include "engine/application/AssetDict.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/text/FontEx.h"
#include "engine/graphics/text/FontSet.h"
#include "engine/graphics/text/ScreenText.h"
#include "game/audio/AudioManager.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

namespace {

// The banner built last, not owned; GetInstance returns null while there is none.
Achievements* g_banner = nullptr;

constexpr const char* kIconNames[Achievements::kIconCount] = {
    "menu/gfx/achiev_rank.png@linear",     "menu/gfx/achiev_stars_01.png@linear",
    "menu/gfx/achiev_stars_02.png@linear", "menu/gfx/achiev_stars_03.png@linear",
    "menu/gfx/achiev_stars_04.png@linear",
};

// Eases in and out between 0 and 1: 0.25 gives about 0.16, 0.5 gives 0.5. The clamp lets callers
// pass times beyond either end.
float Smooth(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c * c * (3.0f - 2.0f * c);
}

// UTF-8 to the wide text of the layout; a broken sequence becomes U+FFFD.
Vorn::WideString Widen(const Vorn::NarrowString& text) {
    std::wstring wide;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits tell how many bytes follow; -1 marks a byte that cannot start a
        // sequence. For C3 A9, C3 >> 5 is 6, so one byte follows: 3 shifted left by 6, joined with
        // 29 hex, gives E9.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        unsigned code = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        // A sequence cut off by the end of the text counts as broken, which also keeps the loop
        // below from reading past it.
        bool valid = extra >= 0 && i + size_t(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        wide.push_back(valid ? wchar_t(code) : wchar_t(0xFFFD));
        // After a broken sequence only one byte is skipped, so a valid character right behind it
        // is still found.
        i += valid ? size_t(extra) + 1 : 1;
    }
    return Vorn::WideString(wide);
}

} // namespace

Achievements::Layout Achievements::LayoutFor(int screenWidth, int screenHeight) {
    // One side of 800 or more is enough for the large layout, so 1024 x 600 gets it. The small one
    // halves every value; in both, the hidden offset is minus the height, which puts the banner
    // just above the screen.
    if (screenWidth >= 800 || screenHeight >= 800)
        return Layout{540, 70, -70, 10, 6, 60, 8, 28};
    return Layout{270, 35, -35, 5, 3, 30, 4, 14};
}

Achievements::Achievements(float gameScale) : gameScale(gameScale) {
    // Without the asset dictionary the icons and fonts stay null, LayOut returns null, and the
    // banner is only a dark box.
    if (Vorn::g_assetDict) {
        for (int i = 0; i < kIconCount; ++i)
            icons[i] = Vorn::g_assetDict->Get<Vorn::Surface>(kIconNames[i]);
        captionFont = Vorn::g_assetDict->Get<Vorn::FontEx>("gfx/font/font_small.xml@linear");
        titleFont = Vorn::g_assetDict->Get<Vorn::FontEx>("gfx/font/font_small_green.xml@linear");
    }
    captionText = LayOut(captionFont.Get(), kCaption, captionFormat);
    g_banner = this;
}

Achievements::~Achievements() {
    // An older banner destroyed after a newer one was built must not clear the newer one's
    // registration.
    if (g_banner == this)
        g_banner = nullptr;
}

Achievements* Achievements::GetInstance() { return g_banner; }

Vorn::SmartPtr<Vorn::ScreenText> Achievements::LayOut(Vorn::FontEx* font, const Vorn::NarrowString& text,
                                                     Vorn::Text::Format& format) {
    if (!font)
        return nullptr;
    // The font set is built on the first call and kept in the caller's format. Caption and title
    // therefore need a format each, as a later call with another font would keep the first.
    if (!format.fontSet) {
        Vorn::SmartPtr<Vorn::Text::FontSet> fonts = new Vorn::Text::FontSet();
        fonts->AddFont("f", font);
        format.fontSet = fonts;
        // One character pushed, not assigned: GCC 12 mistakes the short literal's copy for an overlap.
        format.fontName.clear();
        format.fontName.push_back('f');
    }
    format.align = Vorn::Text::Format::ALIGN_CENTER;
    // White, so the glyphs keep their own colours (a format without a colour draws them black).
    format.color = Vorn::Color{255, 255, 255, 255};
    format.flags |=
        Vorn::Text::Format::FLAG_ALIGN | Vorn::Text::Format::FLAG_FONT_NAME | Vorn::Text::Format::FLAG_COLOR;
    int box[2] = {int(240.0f * gameScale), 0};
    return new Vorn::ScreenText(format, Widen(text), box);
}

// Replaces a banner that is still showing and starts over; nothing is queued.
void Achievements::Show(const Vorn::NarrowString& newTitle, int newIcon) {
    title = newTitle;
    titleText = LayOut(titleFont.Get(), newTitle, titleFormat);
    timer = 0.0f;
    icon = newIcon;
    state = SlidingIn;
    if (audio)
        audio->PlaySound(kSfxMenuRotate);
}

void Achievements::Update(float dt) {
    // Each change of state sets the timer back to 0, so every state measures its own time. A long
    // frame moves on by one state at most.
    timer += dt;
    switch (state) {
    case SlidingIn:
        // The factor 4 makes the movement take a quarter second; the clamp in Smooth holds the end
        // position after that.
        slide = Smooth(4.0f * timer);
        if (timer > kSlideSeconds) {
            state = Holding;
            timer = 0.0f;
        }
        break;
    case Holding:
        if (timer > kHoldSeconds) {
            state = SlidingOut;
            timer = 0.0f;
        }
        break;
    case SlidingOut:
        // Runs the same curve backwards, reaching 0 just as the state ends, so the banner is off
        // the screen before it becomes Hidden.
        slide = Smooth(4.0f * (kSlideSeconds - timer));
        if (timer > kSlideSeconds) {
            state = Hidden;
            timer = 0.0f;
        }
        break;
    case Hidden:
        break;
    }
}

// Gives only the part on the screen. With the large layout on a width of 1024 and slide at 0.5,
// top is -35 and bottom 35, so the box is 540 x 35 at (242, 0). Hidden or fully above the edge
// gives an empty box.
Vorn::Rect Achievements::GetBox(int screenWidth, int screenHeight) const {
    if (state == Hidden)
        return Vorn::Rect{};
    Layout layout = LayoutFor(screenWidth, screenHeight);
    int top = int(float(layout.hiddenOffset) * (1.0f - slide));
    int bottom = top + layout.height;
    if (bottom <= 0)
        return Vorn::Rect{};
    return Vorn::Rect{(screenWidth - layout.width) / 2, std::max(top, 0), layout.width, bottom - std::max(top, 0)};
}

void Achievements::Render(Vorn::Surface* screen) {
    if (state == Hidden || !screen)
        return;
    // The fonts are shared, and other screens may have faded their sheets.
    for (Vorn::FontEx* font : {captionFont.Get(), titleFont.Get()})
        if (font && font->sheet)
            font->sheet->alpha = 255;
    Layout layout = LayoutFor(screen->width, screen->height);
    float offset = float(layout.hiddenOffset) * (1.0f - slide);
    int left = (screen->width - layout.width) / 2;
    int top = int(offset);
    screen->FillRectangle(float(left), float(top), float(left + layout.width), float(top + layout.height),
                          Vorn::Color{0, 0, 0, 165});
    // An icon number outside the table, or a picture that did not load, leaves the icon out and
    // the rest is still drawn.
    if (icon >= 0 && icon < kIconCount && icons[icon]) {
        Vorn::Surface* picture = icons[icon].Get();
        screen->Blit(float(left + layout.iconX), float(layout.iconY) + offset, picture,
                     Vorn::Rect{0, 0, picture->width, picture->height});
    }
    // Without a title the caption is left out as well.
    if (!titleText)
        return;
    int x = left + layout.textX;
    if (titleText->list)
        titleText->Render(screen, x, int(float(layout.titleY) + offset), titleText->list);
    if (captionText && captionText->list)
        captionText->Render(screen, x, int(offset + float(layout.captionY)), captionText->list);
}

} // namespace KrellixAI
