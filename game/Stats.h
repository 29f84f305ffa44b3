#pragma once
// Stats: the score record of one level (points, multiplier, kills, experience). Only what the shell calls exists
// yet: points added at the current multiplier; the rest comes with the progression work. Main thread only.

#include "engine/base/RefCounter.h"

class Stats : public Vorn::RefCounter {
public:
    void AddPoints(int points) { score += float(points) * float(multiplier); }
    float GetScore() const { return score; }

private:
    float score = 0;
    int multiplier = 1;
};
