#pragma once

#include "platform/Status.h"

#include <cstdint>
#include <vector>

// Baseline JPEG from RGB rows; PNG is written by platform/PngEncoder.h.
HRESULT EncodeJpeg(const std::vector<std::uint8_t>& rgb, int width, int height, int quality,
                   std::vector<std::uint8_t>& out);
