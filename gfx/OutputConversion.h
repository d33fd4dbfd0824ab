#pragma once

#include "platform/Rect.h"

#include <cstddef>
#include <cstdint>

// Where the conversion of one physical rectangle reads the back buffer: the
// index of the pixel for the rectangle's top-left corner, and the steps to the
// next pixel of a physical row and to the start of the next physical row.
struct ConvertSteps {
    std::ptrdiff_t start;
    std::ptrdiff_t pixelStep;
    std::ptrdiff_t rowStep;
};

// The steps of effective rotation e (0, 90, 180, 270) on a logical screen of lw x lh.
ConvertSteps StepsFor(std::int32_t e, std::int32_t lw, std::int32_t lh, const Rect& physical);

// Writes every pixel of the physical rectangle into the output image (rows of
// `pitch` bytes) in output format `format`, reading the back buffer along
// `steps`: pixel i of physical row j comes from src[start + i * pixelStep + j
// * rowStep]. A format without a conversion writes nothing. The result is the
// same as converting pixel by pixel in that order; the work is done a row or a
// block of rows at a time, so that each back-buffer pixel is read from cache.
void ConvertToOutput(const std::uint16_t* src, const ConvertSteps& steps, std::int32_t format,
                     std::uint8_t* dst, std::ptrdiff_t pitch, const Rect& physical);

// The instruction sets the conversion can use, each one adding to those
// before it: the plain loops, SSE2 (the build's own on x86-64), and SSSE3 and
// AVX2, taken only where the processor reports them.
enum class ConversionLevel { Plain, Sse2, Ssse3, Avx2 };

// The highest level the conversion may use; the highest there is by default.
// Tests lower it to run each path against the same pixels.
void LimitConversionLevel(ConversionLevel highest);

// Whether this build and processor can run the conversion at the level.
bool HasConversionLevel(ConversionLevel level);
