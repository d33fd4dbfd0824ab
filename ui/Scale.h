#pragma once

#include <cstdint>

// Design lengths are in 1/96 inch; these turn them into pixels of the screen
// (horizontal dpi for x and widths, vertical dpi for y and heights), rounding
// half up: (L * dpi + 48) / 96.
std::int32_t ScaleX(std::int32_t length);
std::int32_t ScaleY(std::int32_t length);
