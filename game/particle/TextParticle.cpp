/*
 * Builds and animates a floating amount: MakeAmount lays the text out once, then Update raises and
 * fades it and Render draws that same layout. The caller owns the particle MakeAmount returns.
 */
#include "game/particle/TextParticle.h"

#include "engine/application/AssetDict.h"
#include "engine/base/NarrowString.h"
#include "game/particle/ParticleDraw.h"

#include <cstdio>

namespace KrellixAI {

TextParticle::TextParticle(float px, float py, float rise, Vorn::ScreenText* laidOut, Vorn::FontEx* textFont)
    : riseSpeed(rise), text(laidOut), font(textFont) {
    x = px;
    y = py;
}

bool TextParticle::Update(float dt) {
    alpha -= 128.0f * dt;
    elevation += dt * riseSpeed;
    return alpha > 0;
}

void TextParticle::Render(Vorn::Surface* target, const int* camera, float scale) {
    if (!text || !text->list || !font || !font->sheet)
        return;
    // The fade goes into the font's sheet, which texts of this font share, so it is set again
    // before each draw.
    font->sheet->alpha = ParticleDraw::AlphaByte(alpha);
    const int left = int(scale * (x - float(text->width / 2)) - float(camera[0]));
    const int top = int(scale * (y - elevation) - float(camera[1]));
    text->Render(target, left, top, text->list);
}

TextParticleFunctor::TextParticleFunctor() {
    if (Vorn::g_assetDict)
        font = Vorn::g_assetDict->Get<Vorn::FontEx>("gfx/font/font_big.xml@linear");
}

TextParticle* TextParticleFunctor::MakeAmount(float x, float y, int amount) const {
    if (!font)
        return nullptr;
    // The longest text, "+ -2147483648", has 13 characters, so 32 is ample.
    char utf8[32];
    std::snprintf(utf8, sizeof utf8, "+ %i", amount);
    wchar_t wide[32];
    const int length = Vorn::Utf8ToWide(wide, utf8, 31);
    const Vorn::WideString amountText(std::wstring(wide, std::size_t(length > 0 ? length : 0)));
    // This reference holds the layout until the particle has taken its own; the layout then lives
    // as long as the particle.
    Vorn::SmartPtr<Vorn::ScreenText> laidOut = new Vorn::ScreenText(font.Get(), amountText);
    return new TextParticle(x, y, 40.0f, laidOut.Get(), font.Get());
}

} // namespace KrellixAI
