#pragma once
// SinesHarmonics: a sine wobble, amplitude x sin(phase + x x angular step), used to modulate an entity's speed
// over its animation frames. An amplitude of exactly 0 gives 0 whatever the other fields hold.

#include <cmath>

namespace KrellixAI {

template <class X, class Y>
class Harmonics {};

template <class X, class Y>
class SinesHarmonics : public Harmonics<X, Y> {
public:
    void SetFrequency(X f) {
        period = X(1) / f;
        angularStep = X(2 * M_PI) * f;
    }
    X GetFrequency() const { return X(1) / period; }
    void SetPeriod(X p) {
        period = p;
        angularStep = X(2 * M_PI) / p;
    }
    X GetPeriod() const { return period; }
    Y Evaluate(X x) const { return amplitude == Y(0) ? Y(0) : std::sin(phase + x * angularStep) * amplitude; }

    X phase = 0;
    Y amplitude = 0;
    X period = 0;
    X angularStep = 0;
};

} // namespace KrellixAI
