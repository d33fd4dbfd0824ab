#pragma once

#include <cstdint>

// The handheld screen that the game draws for (--device, --depth,
// --system-rotation): what its screen DC and display settings would answer.
// A system rotation below 0 leaves the answer to the window backend (the
// desktop's shape; 0 without a window).
constexpr std::int32_t SYSTEM_ROTATION_OF_SCREEN = -1;

struct DeviceProfile {
    std::int32_t width = 480;
    std::int32_t height = 640;
    std::int32_t dpiX = 192;
    std::int32_t dpiY = 192;
    std::int32_t depth = 32;
    std::int32_t systemRotation = SYSTEM_ROTATION_OF_SCREEN;
};

const DeviceProfile& GetDeviceProfile();
void SetDeviceProfile(const DeviceProfile& profile);
