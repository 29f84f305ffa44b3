#pragma once
// Independent geometry in double precision for checking the scene shapes and rays: shapes as circles or convex
// polygons built from their corners, with generic separating-axis, point-in and line-clipping routines.

#include "game/scene/collisions/AARect.h"
#include "game/scene/collisions/Circle.h"
#include "game/scene/collisions/OBB2.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace Oracle {

struct P {
    double x, y;
};
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
inline P operator*(P a, double s) { return {a.x * s, a.y * s}; }
inline double Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
inline double Cross(P a, P b) { return a.x * b.y - a.y * b.x; }
inline double Length(P a) { return std::sqrt(Dot(a, a)); }

// A circle (isCircle) or a counter-clockwise convex polygon.
struct Shape {
    bool isCircle = false;
    P centre{};
    double radius = 0;
    std::vector<P> corners;
};

inline P ToP(const Vector<float>& v) { return {v.x, v.y}; }

// Kept out of line: inlined at a call with a circle, GCC follows the box branch too and warns of reads past the
// circle, a branch the area's kind never takes.
[[gnu::noinline]] inline Shape FromArea(const KrellixAI::Scene::BoundingArea& area) {
    Shape s;
    s.centre = ToP(area.centre);
    if (area.kind == KrellixAI::Scene::AREA_CIRCLE) {
        s.isCircle = true;
        s.radius = static_cast<const KrellixAI::Scene::Circle&>(area).radius;
        return s;
    }
    P u{1, 0}, half;
    if (area.kind == KrellixAI::Scene::AREA_AARECT) {
        half = ToP(static_cast<const KrellixAI::Scene::AARect&>(area).halfSize);
    } else {
        // The tests of boxes use the unscaled base half sizes.
        const auto& box = static_cast<const KrellixAI::Scene::OBB2&>(area);
        half = ToP(box.baseHalfSize);
        u = ToP(box.axis);
    }
    P v{-u.y, u.x};
    s.corners = {s.centre - u * half.x - v * half.y, s.centre + u * half.x - v * half.y,
                 s.centre + u * half.x + v * half.y, s.centre - u * half.x + v * half.y};
    return s;
}

// Signed distance from p to the polygon's boundary: negative inside.
inline double PolygonDistance(const std::vector<P>& poly, P p) {
    double best = 1e300;
    bool inside = true;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        P a = poly[i], b = poly[(i + 1) % poly.size()];
        P e = b - a;
        if (Cross(e, p - a) < 0)
            inside = false;
        double t = std::clamp(Dot(p - a, e) / std::max(Dot(e, e), 1e-300), 0.0, 1.0);
        best = std::min(best, Length(p - (a + e * t)));
    }
    return inside ? -best : best;
}

inline double SignedDistance(const Shape& s, P p) {
    return s.isCircle ? Length(p - s.centre) - s.radius : PolygonDistance(s.corners, p);
}

// Projection interval of a polygon on axis n.
inline void Project(const std::vector<P>& poly, P n, double& lo, double& hi) {
    lo = 1e300;
    hi = -1e300;
    for (P c : poly) {
        lo = std::min(lo, Dot(c, n));
        hi = std::max(hi, Dot(c, n));
    }
}

// Positive: the shapes are that far apart (a lower bound for polygons); negative or zero: they overlap.
inline double Gap(const Shape& a, const Shape& b) {
    if (a.isCircle && b.isCircle)
        return Length(a.centre - b.centre) - a.radius - b.radius;
    if (a.isCircle || b.isCircle) {
        const Shape& circle = a.isCircle ? a : b;
        const Shape& poly = a.isCircle ? b : a;
        return PolygonDistance(poly.corners, circle.centre) - circle.radius;
    }
    double gap = -1e300;
    for (const Shape* s : {&a, &b}) {
        for (std::size_t i = 0; i < s->corners.size(); ++i) {
            P e = s->corners[(i + 1) % s->corners.size()] - s->corners[i];
            double len = Length(e);
            if (len == 0)
                continue;
            P n{-e.y / len, e.x / len};
            double alo, ahi, blo, bhi;
            Project(a.corners, n, alo, ahi);
            Project(b.corners, n, blo, bhi);
            gap = std::max(gap, std::max(blo - ahi, alo - bhi));
        }
    }
    return gap;
}

// The parameter interval [t0, t1] of the line o + t w inside the shape; false when the line misses it.
inline bool LineInterval(const Shape& s, P o, P w, double& t0, double& t1) {
    if (s.isCircle) {
        P d = o - s.centre;
        double a = Dot(w, w), b = 2 * Dot(d, w), c = Dot(d, d) - s.radius * s.radius;
        double q = b * b - 4 * a * c;
        if (q < 0)
            return false;
        t0 = (-b - std::sqrt(q)) / (2 * a);
        t1 = (-b + std::sqrt(q)) / (2 * a);
        return true;
    }
    t0 = -1e300;
    t1 = 1e300;
    for (std::size_t i = 0; i < s.corners.size(); ++i) {
        P a = s.corners[i], e = s.corners[(i + 1) % s.corners.size()] - a;
        // Inside means Cross(e, p - a) >= 0.
        double num = Cross(e, o - a), den = Cross(e, w);
        if (den == 0) {
            if (num < 0)
                return false;
            continue;
        }
        double t = -num / den;
        if (den > 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

// Random shapes of each kind at scale 1.
struct Generator {
    std::mt19937 rng;
    explicit Generator(unsigned seed) : rng(seed) {}
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Vector<float> Point(float range) { return Vector<float>(Uniform(-range, range), Uniform(-range, range)); }

    KrellixAI::Scene::AARect Rect(float range = 50) {
        return KrellixAI::Scene::AARect(Point(range), Vector<float>(Uniform(0.5f, 20), Uniform(0.5f, 20)));
    }
    KrellixAI::Scene::Circle Circle(float range = 50) {
        return KrellixAI::Scene::Circle(Point(range), Uniform(0.5f, 20));
    }
    KrellixAI::Scene::OBB2 Box(float range = 50) {
        KrellixAI::Scene::OBB2 box;
        box.centre = Point(range);
        box.scale = 1;
        box.baseHalfSize = Vector<float>(Uniform(0.5f, 20), Uniform(0.5f, 20));
        box.SetRotation(Uniform(0, 6.2831853f));
        return box;
    }
};

} // namespace Oracle
