// The shot manager's trails (tracers, the railgun helix, rocket smoke) and the aim laser.
#include "game/shot/ShotManager.h"

#include "game/particle/ParticleSystem.h"

#include <cmath>

namespace KrellixAI {

namespace {

constexpr float kTwoPi = 6.28318530717959f;
constexpr float kPi = 3.14159265358979f;
// Pieces per strand and also the divisor of the angles, so one movement covers one full wave and
// the next one along the same line joins on without a jump.
constexpr int kHelixSteps = 7;

// The alpha given here does not last: Render sets it from the segment's life.
const Vorn::Color kWhite{255, 255, 255, 255};
const Vorn::Color kBoostedRed{192, 0, 0, 255};
const Vorn::Color kCyan{0, 255, 255, 255};

} // namespace

void ShotManager::AddShotTrail(int kind, const Vector<float>& from, const Vector<float>& to, bool boosted) {
    bool boostedLook = boosted || (level && level->GetWeaponBoostTime() > 0);
    if (kind == ShotType::Railgun) {
        Vector<float> v = to - from;
        float length = std::sqrt(v.x * v.x + v.y * v.y);
        Vector<float> step(0, 0), across(0, 0);
        // A shot that did not move would divide by zero; it keeps zero steps and gets segments
        // without length.
        if (length != 0) {
            Vector<float> u = v / length;
            step = v / float(kHelixSteps);
            // At right angles to the path and 4 long, the greatest distance of a strand from the
            // middle.
            across = Vector<float>(u.y, -u.x) * 4.0f;
        }
        Vorn::Color helix = boostedLook ? kBoostedRed : kCyan;
        // For a move from (0, 0) to (70, 0), point 2 is (20, 0); the sine of a(2) is about 0.97,
        // so the first strand passes through (20, -3.9).
        auto point = [&](int k) { return from + step * float(k); };
        auto a = [](int k) { return float(k) * kTwoPi / float(kHelixSteps); };
        auto b = [](int k) { return (kPi / 2.0f + float(k) * kPi) * 2.0f / float(kHelixSteps); };
        for (int i = 1; i <= kHelixSteps; ++i) {
            trails.push_back({point(i - 1) + across * std::sin(a(i - 1)), point(i) + across * std::sin(a(i)), 2.0f,
                              helix});
            trails.push_back({point(i - 1) - across * std::cos(a(i - 1)), point(i) - across * std::cos(a(i)), 2.0f,
                              helix});
            trails.push_back({point(i - 1) - across * std::sin(b(i - 1)), point(i) - across * std::sin(b(i)), 2.0f,
                              helix});
        }
        // Added last, so it is drawn over the strands, and with the longer life it outlasts them.
        trails.push_back({from, to, 2.5f, kWhite});
        return;
    }
    if (kind == ShotType::Rocket) {
        Particle* smoke = smokeFunctor.Create(from.x, from.y, 0, 0);
        // The particle is made either way; with no particle system to take it, it has to be freed
        // here.
        if (ParticleSystem* particles = level ? level->GetParticles() : nullptr)
            particles->AddParticle(smoke);
        else
            delete smoke;
        return;
    }
    trails.push_back({from, to, 1.0f, boostedLook ? kBoostedRed : kWhite});
}

void ShotManager::RenderLaser(Vorn::Surface* target, const int* camera, const Vector<float>& from,
                              const Vector<float>& direction, float length) {
    if (!laserTip || laserTip->height <= 0)
        return;
    float s = Renderable::s_gameScale;
    Vector<float> q(s * from.x - camera[0], s * from.y - camera[1]);
    float drawn = length * s;
    // The images run downwards from their pivot at the top middle, hence the quarter turn:
    // direction (0, 1) gives angle 0.
    float angle = std::atan2(direction.y, direction.x) - kPi / 2.0f;
    float tipHeight = float(laserTip->height);
    Vector<float> tipPivot(float(laserTip->width / 2), 0);
    Vorn::Rect tipRect{0, 0, laserTip->width, laserTip->height};
    // With 100 to draw, a tip of 30 and a body image of 10, the body is stretched by 7 to fill 70
    // and the tip starts there. The direction must have length 1 for the two to meet.
    if (drawn > tipHeight && laserBody && laserBody->height > 0) {
        target->BlitRotatedAdditive(laserBody.Get(), q.x, q.y, angle,
                                    Vector<float>(1.0f, (drawn - tipHeight) / float(laserBody->height)),
                                    Vector<float>(float(laserBody->width / 2), 0), 0,
                                    Vorn::Rect{0, 0, laserBody->width, laserBody->height});
        Vector<float> tip = q + direction * (drawn - tipHeight);
        target->BlitRotatedAdditive(laserTip.Get(), tip.x, tip.y, angle, Vector<float>(1.0f, 1.0f), tipPivot, 0,
                                    tipRect);
    } else {
        // Too short for a body, or no body image: the tip alone is scaled to the whole length, so
        // 15 to draw with a tip of 30 halves it.
        target->BlitRotatedAdditive(laserTip.Get(), q.x, q.y, angle, Vector<float>(1.0f, drawn / tipHeight),
                                    tipPivot, 0, tipRect);
    }
}

} // namespace KrellixAI
