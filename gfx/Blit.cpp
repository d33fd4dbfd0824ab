#include "gfx/Blit.h"

#include "gfx/ImageDecoder.h"
#include "platform/Trace.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// The columns [x0, x1) of one row whose target index (tBase + x) and source index
// (sBase + x) both lie inside their buffers. Equivalent to checking every pixel's
// index, so a clip rectangle wider than the buffer wraps into the next row as the
// index rule says, but never leaves the buffer.
struct Span {
    std::int64_t x0;
    std::int64_t x1;
    bool IsEmpty() const { return x1 <= x0; }
};

Span ClipSpan(std::int64_t x0, std::int64_t x1, std::int64_t tBase, std::int64_t tCount, std::int64_t sBase,
              std::int64_t sCount) {
    return {std::max({x0, -tBase, -sBase}), std::min({x1, tCount - tBase, sCount - sBase})};
}

// The common checks of Blt and AlphaBlt; S_OK to go on.
HRESULT CheckPictureBlt(const CImage* picture, const CSurface* target, const Rect* targetRect,
                        const Rect* sourceRect) {
    if (!target)
        return E_INVALIDARG;
    if (!target->IsActive()) {
        Trace(u"Error: Blt on inactive surface\n");
        return S_FALSE;
    }
    if (!targetRect || !sourceRect || !picture)
        return E_INVALIDARG;
    if (picture->state == IMAGE_NONE)
        return E_FAIL;
    return S_OK;
}

bool HasAlphaPlane(const CPixelBuffer& b) {
    return b.HasAlpha() && b.Alpha();
}

// Plain copy of a decoded picture; the target's alpha becomes 255 (or `alpha`
// for AlphaBlt) and the picture's own alpha is ignored.
void CopyPixels(const CPixelBuffer& src, CPixelBuffer& dst, const Rect& area, std::int64_t dx,
                std::int64_t dy, std::uint8_t targetAlpha) {
    const std::int64_t tw = dst.Width(), tCount = dst.Count();
    const std::int64_t sw = src.Width(), sCount = src.Count();
    const bool setAlpha = HasAlphaPlane(dst);
    for (std::int64_t y = area.top; y < area.bottom; ++y) {
        const std::int64_t tBase = y * tw, sBase = (y + dy) * sw + dx;
        const Span s = ClipSpan(area.left, area.right, tBase, tCount, sBase, sCount);
        if (s.IsEmpty())
            continue;
        const auto n = static_cast<std::size_t>(s.x1 - s.x0);
        std::memmove(dst.Pixels() + tBase + s.x0, src.Pixels() + sBase + s.x0, n * sizeof(std::uint16_t));
        if (setAlpha)
            std::memset(dst.Alpha() + tBase + s.x0, targetAlpha, n);
    }
}

// Blends src (with its alpha plane) into dst, the source alpha multiplied by
// scale / 256 first (AlphaBlt's global alpha; 256 leaves it as it is).
void BlendPixels(const CPixelBuffer& src, CPixelBuffer& dst, const Rect& area, std::int64_t dx,
                 std::int64_t dy, std::uint32_t scale) {
    const std::int64_t tw = dst.Width(), tCount = dst.Count();
    const std::int64_t sw = src.Width(), sCount = src.Count();
    const bool targetAlpha = HasAlphaPlane(dst);
    for (std::int64_t y = area.top; y < area.bottom; ++y) {
        const std::int64_t tBase = y * tw, sBase = (y + dy) * sw + dx;
        const Span s = ClipSpan(area.left, area.right, tBase, tCount, sBase, sCount);
        if (s.IsEmpty())
            continue;
        const auto n = static_cast<std::size_t>(s.x1 - s.x0);
        std::uint16_t* d = dst.Pixels() + tBase + s.x0;
        const std::uint16_t* p = src.Pixels() + sBase + s.x0;
        const std::uint8_t* pa = src.Alpha() + sBase + s.x0;
        if (targetAlpha)
            BlendRowOver(d, dst.Alpha() + tBase + s.x0, p, pa, n, scale);
        else
            BlendRow(d, p, pa, n, scale);
    }
}

// A surface blended into itself reads pixels the same blend has written: one
// pixel at a time, in order.
void BlendPixelsInPlace(CPixelBuffer& b, const Rect& area, std::int64_t dx, std::int64_t dy) {
    const std::int64_t w = b.Width(), count = b.Count();
    for (std::int64_t y = area.top; y < area.bottom; ++y) {
        const std::int64_t tBase = y * w, sBase = (y + dy) * w + dx;
        const Span s = ClipSpan(area.left, area.right, tBase, count, sBase, count);
        for (std::int64_t x = s.x0; x < s.x1; ++x) {
            const std::uint8_t a = b.Alpha()[sBase + x];
            std::uint16_t& d = b.Pixels()[tBase + x];
            std::uint8_t& da = b.Alpha()[tBase + x];
            d = BlendColourOver(d, da, b.Pixels()[sBase + x], a);
            da = BlendAlpha(da, a);
        }
    }
}

// trunc(f) for a source offset, kept inside int32 (far-off values only need to
// land outside the buffer).
inline std::int64_t TruncOffset(float f) {
    return static_cast<std::int32_t>(std::clamp(f, -2147483520.0f, 2147483520.0f));
}

// One scaled target pixel ti from source pixel si, checked against the buffers.
void ScalePixel(const CPixelBuffer& src, CPixelBuffer& dst, std::int64_t ti, std::int64_t si) {
    if (si < 0 || si >= src.Count())
        return;
    const bool targetAlpha = HasAlphaPlane(dst);
    if (HasAlphaPlane(src)) {
        const std::uint32_t a = src.Alpha()[si];
        if (targetAlpha) {
            dst.Pixels()[ti] = BlendColourOver(dst.Pixels()[ti], dst.Alpha()[ti], src.Pixels()[si], a);
            dst.Alpha()[ti] = BlendAlpha(dst.Alpha()[ti], a);
        } else {
            dst.Pixels()[ti] = BlendColour(dst.Pixels()[ti], src.Pixels()[si], a);
        }
    } else {
        dst.Pixels()[ti] = src.Pixels()[si];
        if (targetAlpha)
            dst.Alpha()[ti] = 255;
    }
}

// The scaled copy of Blt: target pixel (x, y) takes the source pixel at
// (left + trunc((x - tl) * sw / tw), top + trunc((y - tt) * sh / th)). The
// source columns depend only on x: they are worked out once for a strip of
// columns, and each row of the strip is gathered and then copied or blended whole.
void ScalePixels(const CPixelBuffer& src, CPixelBuffer& dst, const Rect& area, const Rect& tr,
                 const Rect& sr) {
    constexpr std::int64_t STRIP = 256;
    const float hr = static_cast<float>(sr.Width()) / static_cast<float>(tr.Width());
    const float vr = static_cast<float>(sr.Height()) / static_cast<float>(tr.Height());
    const std::int64_t tw = dst.Width(), tCount = dst.Count();
    const std::int64_t sw = src.Width(), sCount = src.Count();
    const bool sourceAlpha = HasAlphaPlane(src);
    const bool targetAlpha = HasAlphaPlane(dst);
    std::int64_t column[STRIP];
    std::uint16_t pixels[STRIP];
    std::uint8_t alpha[STRIP];
    for (std::int64_t left = area.left; left < area.right; left += STRIP) {
        const std::int64_t right = std::min<std::int64_t>(area.right, left + STRIP);
        for (std::int64_t x = left; x < right; ++x)
            column[x - left] = sr.left + TruncOffset(static_cast<float>(x - tr.left) * hr);
        for (std::int64_t y = area.top; y < area.bottom; ++y) {
            const std::int64_t tBase = y * tw;
            const std::int64_t sBase = (sr.top + TruncOffset(static_cast<float>(y - tr.top) * vr)) * sw;
            const std::int64_t x0 = std::max<std::int64_t>(left, -tBase);
            const std::int64_t x1 = std::min<std::int64_t>(right, tCount - tBase);
            if (x1 <= x0)
                continue;
            // The columns run one way, so the ends of the strip bound all of them.
            const std::int64_t first = sBase + column[x0 - left], last = sBase + column[x1 - 1 - left];
            if (std::min(first, last) < 0 || std::max(first, last) >= sCount) {
                for (std::int64_t x = x0; x < x1; ++x)
                    ScalePixel(src, dst, tBase + x, sBase + column[x - left]);
                continue;
            }
            const auto n = static_cast<std::size_t>(x1 - x0);
            for (std::size_t i = 0; i < n; ++i) {
                const std::int64_t si = sBase + column[x0 - left + std::int64_t(i)];
                pixels[i] = src.Pixels()[si];
                if (sourceAlpha)
                    alpha[i] = src.Alpha()[si];
            }
            std::uint16_t* d = dst.Pixels() + tBase + x0;
            std::uint8_t* da = targetAlpha ? dst.Alpha() + tBase + x0 : nullptr;
            if (sourceAlpha && da) {
                BlendRowOver(d, da, pixels, alpha, n, 256);
            } else if (sourceAlpha) {
                BlendRow(d, pixels, alpha, n, 256);
            } else {
                std::memcpy(d, pixels, n * sizeof(std::uint16_t));
                if (da)
                    std::memset(da, 255, n);
            }
        }
    }
}

// The whole compressed picture goes into the target from its first pixel; the
// caller draws backgrounds this way and records its own update. Rows of another
// length than the picture's are decoded aside and copied row by row, so that
// the picture is never read with a wrong row length.
HRESULT DecodeIntoTarget(CImage& picture, CPixelBuffer& target) {
    if (target.Width() == picture.width)
        return Decode(picture, *picture.Compressed(), target);
    CPixelBuffer whole;
    RETURN_IF_FAILED(whole.Allocate(picture.width, picture.height));
    RETURN_IF_FAILED(Decode(picture, *picture.Compressed(), whole));
    const std::int32_t w = std::min(whole.Width(), target.Width());
    const std::int32_t h = std::min(whole.Height(), target.Height());
    if (whole.Count() == 0 || target.Count() == 0 || w <= 0)
        return S_OK;
    for (std::int64_t y = 0; y < h; ++y)
        std::memcpy(target.Pixels() + y * target.Width(), whole.Pixels() + y * whole.Width(),
                    static_cast<std::size_t>(w) * sizeof(std::uint16_t));
    return S_OK;
}

} // namespace

HRESULT BltSurface(CSurface* target, const CSurface* source, const Rect* targetRect, const Rect* sourceRect) {
    if (!target || !source || !targetRect || !sourceRect)
        return E_INVALIDARG;
    const Rect area = Intersect(*targetRect, target->GetClip());
    if (area.IsEmpty())
        return S_OK;
    const CPixelBuffer& src = source->Buffer();
    const std::int64_t dx = std::int64_t(sourceRect->left) - targetRect->left;
    const std::int64_t dy = std::int64_t(sourceRect->top) - targetRect->top;
    if (HasAlphaPlane(src) && &src == &target->Buffer()) {
        BlendPixelsInPlace(target->Buffer(), area, dx, dy);
    } else if (HasAlphaPlane(src)) {
        BlendPixels(src, target->Buffer(), area, dx, dy, 256);
    } else {
        // A plain copy leaves the target's alpha plane as it is.
        const std::int64_t tw = target->Buffer().Width(), tCount = target->Buffer().Count();
        const std::int64_t sw = src.Width(), sCount = src.Count();
        for (std::int64_t y = area.top; y < area.bottom; ++y) {
            const std::int64_t tBase = y * tw, sBase = (y + dy) * sw + dx;
            const Span s = ClipSpan(area.left, area.right, tBase, tCount, sBase, sCount);
            if (!s.IsEmpty())
                std::memmove(target->Buffer().Pixels() + tBase + s.x0, src.Pixels() + sBase + s.x0,
                             static_cast<std::size_t>(s.x1 - s.x0) * sizeof(std::uint16_t));
        }
    }
    target->AddUpdate(area);
    return S_OK;
}

HRESULT Blt(CImage* picture, CSurface* target, const Rect* targetRect, const Rect* sourceRect) {
    HRESULT hr = CheckPictureBlt(picture, target, targetRect, sourceRect);
    if (hr != S_OK)
        return hr;
    const Rect area = Intersect(*targetRect, target->GetClip());
    if (area.IsEmpty())
        return S_OK;
    const bool sameSize =
        targetRect->Width() == sourceRect->Width() && targetRect->Height() == sourceRect->Height();
    if (sameSize && picture->state == IMAGE_COMPRESSED_JPEG)
        return DecodeIntoTarget(*picture, target->Buffer());
    if (picture->state != IMAGE_DECODED || !picture->Pixels())
        return E_NOTIMPL;
    const CPixelBuffer& src = *picture->Pixels();
    if (sameSize) {
        const std::int64_t dx = std::int64_t(sourceRect->left) - targetRect->left;
        const std::int64_t dy = std::int64_t(sourceRect->top) - targetRect->top;
        CopyPixels(src, target->Buffer(), area, dx, dy, 255);
    } else {
        ScalePixels(src, target->Buffer(), area, *targetRect, *sourceRect);
    }
    target->AddUpdate(area);
    return S_OK;
}

HRESULT BlendBlt(CImage* picture, CSurface* target, const Rect* targetRect, const Rect* sourceRect) {
    HRESULT hr = CheckPictureBlt(picture, target, targetRect, sourceRect);
    if (hr != S_OK)
        return hr;
    const bool sameSize =
        targetRect->Width() == sourceRect->Width() && targetRect->Height() == sourceRect->Height();
    if (!sameSize || picture->state != IMAGE_DECODED || !picture->Pixels() ||
        !HasAlphaPlane(*picture->Pixels()))
        return Blt(picture, target, targetRect, sourceRect);
    const Rect area = Intersect(*targetRect, target->GetClip());
    if (area.IsEmpty())
        return S_OK;
    const std::int64_t dx = std::int64_t(sourceRect->left) - targetRect->left;
    const std::int64_t dy = std::int64_t(sourceRect->top) - targetRect->top;
    BlendPixels(*picture->Pixels(), target->Buffer(), area, dx, dy, 256);
    target->AddUpdate(area);
    return S_OK;
}

HRESULT AlphaBlt(CImage* picture, CSurface* target, const Rect* targetRect, const Rect* sourceRect,
                 std::uint8_t alpha) {
    HRESULT hr = CheckPictureBlt(picture, target, targetRect, sourceRect);
    if (hr != S_OK)
        return hr;
    if (picture->state != IMAGE_DECODED || !picture->Pixels())
        return *targetRect == *sourceRect ? S_OK : E_NOTIMPL;
    const Rect area = Intersect(*targetRect, target->GetClip());
    if (area.IsEmpty())
        return S_OK;
    const CPixelBuffer& src = *picture->Pixels();
    const std::int64_t dx = std::int64_t(sourceRect->left) - targetRect->left;
    const std::int64_t dy = std::int64_t(sourceRect->top) - targetRect->top;
    if (HasAlphaPlane(src))
        BlendPixels(src, target->Buffer(), area, dx, dy, alpha);
    else
        CopyPixels(src, target->Buffer(), area, dx, dy, alpha);
    target->AddUpdate(area);
    return S_OK;
}

HRESULT Resize(CImage& picture, std::int32_t w, std::int32_t h, std::uint32_t mode) {
    if (picture.state != IMAGE_DECODED || !picture.Pixels())
        return E_FAIL;
    const CPixelBuffer& old = *picture.Pixels();
    if (w == old.Width() && h == old.Height())
        return S_FALSE;
    std::unique_ptr<CPixelBuffer> fresh(new (std::nothrow) CPixelBuffer);
    if (!fresh)
        return E_OUTOFMEMORY;
    RETURN_IF_FAILED(fresh->SetAlpha(old.HasAlpha()));
    RETURN_IF_FAILED(fresh->Allocate(w, h));
    if (mode != RESIZE_NEAREST)
        return E_NOTIMPL;
    const float xRatio = static_cast<float>(old.Width()) / static_cast<float>(w);
    const float yRatio = static_cast<float>(old.Height()) / static_cast<float>(h);
    const std::int64_t ow = old.Width(), oCount = old.Count();
    const bool alpha = HasAlphaPlane(old) && HasAlphaPlane(*fresh);
    const std::int64_t rows = fresh->Count() > 0 ? h : 0;
    for (std::int64_t y = 0; y < rows; ++y) {
        const std::int64_t sBase = TruncOffset(static_cast<float>(y) * yRatio) * ow;
        std::uint16_t* d = fresh->Pixels() + y * w;
        std::uint8_t* da = alpha ? fresh->Alpha() + y * w : nullptr;
        for (std::int64_t x = 0; x < w; ++x) {
            const std::int64_t si = sBase + TruncOffset(static_cast<float>(x) * xRatio);
            if (si < 0 || si >= oCount)
                continue;
            d[x] = old.Pixels()[si];
            if (da)
                da[x] = old.Alpha()[si];
        }
    }
    picture.SetPixels(std::move(fresh));
    picture.state = IMAGE_DECODED;
    picture.width = w;
    picture.height = h;
    return S_OK;
}

namespace {

// How the pixels of one axis of size o map onto n new pixels: new pixel i covers
// [i * o, (i + 1) * o) in units where an old pixel is n wide; each old pixel it
// touches counts with the length of the overlap, so the weights of i add up to o.
struct AxisTaps {
    std::vector<std::size_t> begin; // taps of new pixel i: [begin[i], begin[i + 1])
    std::vector<std::int64_t> index;
    std::vector<std::int64_t> weight;
};

void BuildTaps(std::int64_t o, std::int64_t n, AxisTaps& taps) {
    taps.begin.reserve(static_cast<std::size_t>(n) + 1);
    taps.begin.push_back(0);
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t lo = i * o, hi = (i + 1) * o;
        for (std::int64_t j = lo / n; j <= (hi - 1) / n; ++j) {
            taps.index.push_back(j);
            taps.weight.push_back(std::min((j + 1) * n, hi) - std::max(j * n, lo));
        }
        taps.begin.push_back(taps.index.size());
    }
}

} // namespace

HRESULT ResizeAreaAverage(CImage& picture, std::int32_t w, std::int32_t h) {
    if (picture.state != IMAGE_DECODED || !picture.Pixels())
        return E_FAIL;
    const CPixelBuffer& old = *picture.Pixels();
    if (w == old.Width() && h == old.Height())
        return S_FALSE;
    if (w < 1 || h < 1 || old.Count() == 0)
        return E_INVALIDARG;
    std::unique_ptr<CPixelBuffer> fresh(new (std::nothrow) CPixelBuffer);
    if (!fresh)
        return E_OUTOFMEMORY;
    RETURN_IF_FAILED(fresh->SetAlpha(old.HasAlpha()));
    RETURN_IF_FAILED(fresh->Allocate(w, h));
    AxisTaps xs, ys;
    try {
        BuildTaps(old.Width(), w, xs);
        BuildTaps(old.Height(), h, ys);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const std::int64_t ow = old.Width();
    const bool alpha = HasAlphaPlane(old);
    const std::uint64_t total = std::uint64_t(old.Width()) * std::uint64_t(old.Height());
    const std::uint16_t* src = old.Pixels();
    for (std::int64_t y = 0; y < h; ++y) {
        for (std::int64_t x = 0; x < w; ++x) {
            // Colours are weighted by alpha, so transparent pixels lend no colour.
            std::uint64_t sa = 0, sr = 0, sg = 0, sb = 0;
            for (std::size_t ty = ys.begin[y]; ty < ys.begin[y + 1]; ++ty) {
                const std::int64_t row = ys.index[ty] * ow;
                for (std::size_t tx = xs.begin[x]; tx < xs.begin[x + 1]; ++tx) {
                    const std::int64_t i = row + xs.index[tx];
                    const std::uint64_t wa =
                        std::uint64_t(ys.weight[ty] * xs.weight[tx]) * (alpha ? old.Alpha()[i] : 255u);
                    const std::uint16_t c = src[i];
                    sa += wa;
                    sr += wa * ((c >> 10) & 31u);
                    sg += wa * ((c >> 5) & 31u);
                    sb += wa * (c & 31u);
                }
            }
            std::uint16_t colour = 0;
            if (sa > 0) {
                const auto avg = [sa](std::uint64_t sum) {
                    return static_cast<std::uint16_t>((sum + sa / 2) / sa);
                };
                colour = static_cast<std::uint16_t>(avg(sr) << 10 | avg(sg) << 5 | avg(sb));
            }
            const std::int64_t ti = y * w + x;
            fresh->Pixels()[ti] = colour;
            if (alpha)
                fresh->Alpha()[ti] = static_cast<std::uint8_t>((sa + total / 2) / total);
        }
    }
    picture.SetPixels(std::move(fresh));
    picture.state = IMAGE_DECODED;
    picture.width = w;
    picture.height = h;
    return S_OK;
}
