#pragma once

#include <cstdint>

// The handheld screen that the game draws for (--device, --depth,
// --system-rotation): what its screen DC and display settings would answer.
struct DeviceProfile {
    std::int32_t width = 480;
    std::int32_t height = 640;
    std::int32_t dpiX = 192;
    std::int32_t dpiY = 192;
    std::int32_t depth = 32;
    std::int32_t systemRotation = 0;
};

const DeviceProfile& GetDeviceProfile();
void SetDeviceProfile(const DeviceProfile& profile);
