#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

namespace support {

// A parameterised case's name as gtest takes it (letters, digits and
// underscores), so that its CTest name stays the same from build to build.
inline std::string CaseName(std::string_view text) {
    std::string name;
    for (const char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// A device screen as cases name it: 240x320_96dpi, 480x640_192dpi_turned270.
inline std::string DeviceCaseName(std::int32_t width, std::int32_t height, std::int32_t dpi,
                                  std::int32_t rotation) {
    std::string name =
        std::to_string(width) + "x" + std::to_string(height) + "_" + std::to_string(dpi) + "dpi";
    if (rotation != 0)
        name += "_turned" + std::to_string(rotation);
    return name;
}

} // namespace support
