#pragma once

#include "platform/Status.h"

#include <cstdint>
#include <span>
#include <vector>

// Writes 8-bit RGB or RGBA rows (straight, not premultiplied, alpha) as PNG
// bytes with libpng: the one PNG writer of the program and its tools.
enum class PngChannels { Rgb = 3, Rgba = 4 };
// Small: the best compression, for pictures that ship. Fast: zlib's fastest
// level, for shots and review sheets that are only looked at.
enum class PngPacking { Small, Fast };

HRESULT EncodePng(std::span<const std::uint8_t> pixels, int width, int height, PngChannels channels,
                  PngPacking packing, std::vector<std::uint8_t>& out);
