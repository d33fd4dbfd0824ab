#pragma once

#include "platform/Rect.h"

#include <cstdint>

// The screen rotations: how a logical pixel (x, y) of the chosen orientation
// lies on the physical screen, and back. W and H are the physical size; with a
// rotation of 90 or 270 the logical size is H x W.

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

// The effective rotation from the system's own rotation s and the requested one r.
constexpr std::int32_t EffectiveRotation(std::int32_t s, std::int32_t r) {
    if (r != 0 && r != 90 && r != 270)
        return 0;
    switch (s) {
    case 0:
        return r;
    case 90:
        return r == 0 ? 90 : r == 90 ? 180 : 0;
    case 270:
        return r == 0 ? 270 : r == 90 ? 0 : 180;
    default:
        return 0;
    }
}

constexpr bool IsQuarterTurn(std::int32_t e) {
    return e == 90 || e == 270;
}

// Logical pixel to physical pixel; lw and lh are the logical size.
constexpr Point LogicalToPhysical(std::int32_t e, std::int32_t lw, std::int32_t lh, Point p) {
    switch (e) {
    case 90:
        return {lh - 1 - p.y, p.x};
    case 180:
        return {lw - 1 - p.x, lh - 1 - p.y};
    case 270:
        return {p.y, lw - 1 - p.x};
    default:
        return p;
    }
}

// Logical rectangle to physical rectangle (right and bottom exclusive).
constexpr Rect LogicalToPhysical(std::int32_t e, std::int32_t lw, std::int32_t lh, const Rect& r) {
    switch (e) {
    case 90:
        return {lh - r.bottom, r.left, lh - r.top, r.right};
    case 180:
        return {lw - r.right, lh - r.bottom, lw - r.left, lh - r.top};
    case 270:
        return {r.top, lw - r.right, r.bottom, lw - r.left};
    default:
        return r;
    }
}

// Physical point (a stylus touch) to logical point; w and h are the physical size.
constexpr Point PhysicalToLogical(std::int32_t e, std::int32_t w, std::int32_t h, Point p) {
    switch (e) {
    case 90:
        return {p.y, w - 1 - p.x};
    case 180:
        return {w - 1 - p.x, h - 1 - p.y};
    case 270:
        return {h - 1 - p.y, p.x};
    default:
        return p;
    }
}
