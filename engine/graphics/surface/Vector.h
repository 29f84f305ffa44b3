#pragma once
// Vector<T>: the plain two-component vector of positions, velocities, directions, scales and pivots, shared by
// the engine (transformed blits) and the game. Component-wise arithmetic; any thread.

template <class T>
struct Vector {
    T x{};
    T y{};

    constexpr Vector() = default;
    constexpr Vector(T xValue, T yValue) : x(xValue), y(yValue) {}

    constexpr Vector operator+(const Vector& o) const { return Vector(x + o.x, y + o.y); }
    constexpr Vector operator-(const Vector& o) const { return Vector(x - o.x, y - o.y); }
    constexpr Vector operator*(const Vector& o) const { return Vector(x * o.x, y * o.y); }
    constexpr Vector operator/(const Vector& o) const { return Vector(x / o.x, y / o.y); }
    constexpr Vector operator*(T s) const { return Vector(x * s, y * s); }
    constexpr Vector operator/(T s) const { return Vector(x / s, y / s); }
    constexpr Vector operator-() const { return Vector(-x, -y); }
    Vector& operator+=(const Vector& o) { x += o.x; y += o.y; return *this; }
    Vector& operator-=(const Vector& o) { x -= o.x; y -= o.y; return *this; }
    Vector& operator*=(T s) { x *= s; y *= s; return *this; }
    Vector& operator/=(T s) { x /= s; y /= s; return *this; }
    constexpr bool operator==(const Vector& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vector& o) const { return !(*this == o); }
};
