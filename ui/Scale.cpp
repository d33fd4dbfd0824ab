/*
 * Turns design lengths into pixels, asking for the screen's dpi on each call.
 */
#include "ui/Scale.h"

#include "ui/CApplication.h"

namespace {

std::int32_t Scale(std::int32_t length, std::int32_t dpi) {
    // Widened so the product cannot overflow; 3 at 120 dpi gives 408 / 96 = 4.
    return static_cast<std::int32_t>((std::int64_t(length) * dpi + 48) / 96);
}

} // namespace

std::int32_t ScaleX(std::int32_t length) {
    return Scale(length, GetScreenDpiX());
}

std::int32_t ScaleY(std::int32_t length) {
    return Scale(length, GetScreenDpiY());
}
