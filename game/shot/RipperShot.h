#pragma once
// KrellixAI::RipperShot: a spinning saw blade. It flies like a plain shot but bounces: off obstacles it
// mirrors about the side it met, through monsters it cuts (head-on) or glances (sideways). Each bounce costs
// one of five and a tenth of its speed and damage; the blade gets bloodier with every monster; the last bounce
// leaves the blade on the floor as a decal and ends the saw. Main thread only.

#include "game/shot/Shot.h"


namespace KrellixAI {
class Obstacle;

class RipperShot : public Shot {
public:
    static constexpr int kBounces = 5;
    static constexpr float kFrameTime = 0.033f;

    // images: the manager's nine blade images (three frames for each of three blood stages), not owned.
    RipperShot(Entity* owner, const Vector<float>& position, const Vector<float>& direction, float speed,
               float damage, float push, int kind, int life, const Vorn::SmartPtr<Vorn::Surface>* images);

    void Render(Vorn::Surface* target, const int* camera, float scale) override;
    void Update(float dt) override;

    // After the processing has hit entity: glances off it (or cuts through it head-on); false when the saw ends.
    bool Bounce(Entity* entity);
    // The saw's path met a solid obstacle: ricochet sound, bounce off its side; false when the saw ends.
    bool OnHit(Obstacle* obstacle);

    Vorn::Surface* CurrentImage() const { return images ? images[3 * bloodStage + frame].Get() : nullptr; }

    const Vorn::SmartPtr<Vorn::Surface>* images;
    int32_t frame = 0;
    int32_t bloodStage = 0;
    float frameTimer = 0;
    int32_t bouncesLeft = kBounces;

private:
    // Mirrors the direction about the unit axis, stepping back out of the contact and on; see the class comment.
    bool BounceAbout(const Vector<float>& axis);
};

} // namespace KrellixAI
