#pragma once
// TextParticle: a floating text (the amount of collected cash) that rises from 40 units above its point at its
// rise speed and fades out in about 2 s, centred on its point. TextParticleFunctor: the pickup manager's holder of
// the font for them; its Create makes nothing, the texts are built directly. Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/text/FontEx.h"
#include "engine/graphics/text/ScreenText.h"
#include "game/particle/ParticleFunctor.h"

namespace KrellixAI {

class TextParticle : public Particle {
public:
    TextParticle(float px, float py, float rise, Vorn::ScreenText* laidOut, Vorn::FontEx* textFont);
    bool Update(float dt) override;
    void Render(Vorn::Surface* target, const int* camera, float scale) override;

    float riseSpeed;
    float elevation = 40;
    float alpha = 255;
    Vorn::SmartPtr<Vorn::ScreenText> text;
    Vorn::SmartPtr<Vorn::FontEx> font;
};

class TextParticleFunctor : public ParticleFunctor {
public:
    // Takes "gfx/font/font_big.xml@linear" from the asset dictionary (none without it).
    TextParticleFunctor();
    Particle* Create(float x, float y, float vx, float vy) override { return nullptr; }
    // A text particle of "+ amount" at (x, y) rising at 40 units per second; null without the font.
    TextParticle* MakeAmount(float x, float y, int amount) const;

    Vorn::SmartPtr<Vorn::FontEx> font;
};

} // namespace KrellixAI
