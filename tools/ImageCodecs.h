#pragma once

#include "platform/Status.h"

#include <cstdint>
#include <vector>

// Encoders for the two picture formats the game decodes: 8-bit RGB or RGBA PNG
// (rows of straight, not premultiplied, bytes) and baseline JPEG from RGB rows.
HRESULT EncodePng(const std::vector<std::uint8_t>& pixels, int width, int height, bool withAlpha,
                  std::vector<std::uint8_t>& out);
HRESULT EncodeJpeg(const std::vector<std::uint8_t>& rgb, int width, int height, int quality,
                   std::vector<std::uint8_t>& out);
