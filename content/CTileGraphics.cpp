#include "content/CTileGraphics.h"

#include "gfx/Archive.h"
#include "gfx/Blit.h"
#include "platform/ParallelFor.h"
#include "platform/Trace.h"

#include <memory>
#include <new>
#include <vector>

namespace {

std::int32_t Scale(std::int32_t length, std::int32_t dpi) {
    return (length * dpi + 48) / 96;
}

// The pictures are drawn for the high-density screen: shrinking averages the
// pixels (strokes survive halving); enlarging repeats them.
HRESULT FitPicture(CImage& picture, std::int32_t w, std::int32_t h) {
    if (w <= picture.width && h <= picture.height)
        return ResizeAreaAverage(picture, w, h);
    return Resize(picture, w, h, RESIZE_NEAREST);
}

// One picture of a set: its member, its size on this screen, and the line
// that says it loaded.
struct PictureJob {
    CImage* picture;
    CString member;
    std::int32_t w, h;
    CString loaded;
    HRESULT hr = S_OK;
    CArchive::Failure failure = CArchive::Failure::None;
};

// Decoding and fitting are most of a set's load and need nothing shared.
constexpr std::size_t MAX_DECODE_THREADS = 8;

} // namespace

HRESULT CTileGraphics::Load(const CString& path, bool vertical, std::int32_t dpiX, std::int32_t dpiY) {
    // One member list for all 45 pictures.
    CArchive package(path);
    const char16_t* folder = vertical ? u"Vertical" : u"Horizontal";
    const auto sx = [dpiX](std::int32_t l) { return Scale(l, dpiX); };
    const auto sy = [dpiY](std::int32_t l) { return Scale(l, dpiY); };
    // Faces, shadow and closed face share one size; the body carries the tile's edge.
    const std::int32_t faceW = vertical ? sx(24) : sx(18), faceH = vertical ? sy(18) : sy(24);
    const std::int32_t bodyW = vertical ? sx(28) : sx(22), bodyH = vertical ? sy(22) : sy(28);

    std::unique_ptr<Pictures> fresh(new (std::nothrow) Pictures);
    if (!fresh)
        return E_OUTOFMEMORY;
    std::vector<PictureJob> jobs;
    const auto add = [&jobs](CImage& picture, const CString& member, std::int32_t w, std::int32_t h,
                             const CString& loaded) {
        jobs.push_back({&picture, member, w, h, loaded, S_OK, CArchive::Failure::None});
    };
    try {
        jobs.reserve(3 + KINDS);
        add(fresh->body, CString::Formatted(u"%s/tile.png", folder), bodyW, bodyH,
            u"Info: tile body loaded\n");
        add(fresh->shadow, CString::Formatted(u"%s/shadow.png", folder), faceW, faceH,
            u"Info: shadow loaded\n");
        add(fresh->closed, CString::Formatted(u"%s/face.png", folder), faceW, faceH, u"Info: face loaded\n");
        for (int k = 1; k <= KINDS; ++k)
            add(fresh->kinds[k - 1], CString::Formatted(u"%s/%02d.png", folder, k), faceW, faceH,
                CString::Formatted(u"Info: tile %d loaded\n", k));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }

    // Member by member, side by side: each job reads its member (no further
    // than its picture can need), decodes and fits it, and lets the bytes go,
    // so that only the members in hand are held. Then the outcome is told in
    // order, as if one picture after the other had been loaded, stopping at
    // the first failure.
    ParallelFor(jobs.size(), MAX_DECODE_THREADS, [&jobs, &package](std::size_t i) {
        PictureJob& job = jobs[i];
        std::vector<std::uint8_t> bytes;
        job.hr = ReadPictureMember(package, job.member, bytes, job.failure, IMAGE_FORMAT_PNG);
        if (Failed(job.hr))
            return;
        job.failure = CArchive::Failure::None;
        job.hr = LoadImageFromBytes(*job.picture, std::move(bytes), true, IMAGE_FORMAT_PNG);
        if (Succeeded(job.hr))
            job.hr = FitPicture(*job.picture, job.w, job.h);
    });
    for (const PictureJob& job : jobs) {
        if (Failed(job.hr)) {
            TraceMemberFailure(job.failure, path, job.member);
            return job.hr;
        }
        Trace(u"%s", job.loaded);
    }

    // Move the new pixels into the pictures that holders already point at.
    for (int k = 0; k < KINDS; ++k)
        m_pictures.kinds[k].TakeContents(fresh->kinds[k]);
    m_pictures.body.TakeContents(fresh->body);
    m_pictures.closed.TakeContents(fresh->closed);
    m_pictures.shadow.TakeContents(fresh->shadow);
    m_vertical = vertical;
    m_loaded = true;
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    return S_OK;
}

void CTileGraphics::Unload() {
    for (CImage& p : m_pictures.kinds)
        (void)p.Unload();
    (void)m_pictures.body.Unload();
    (void)m_pictures.closed.Unload();
    (void)m_pictures.shadow.Unload();
    m_loaded = false;
}

CImage* CTileGraphics::KindPicture(int kind) {
    return kind >= 1 && kind <= KINDS ? &m_pictures.kinds[kind - 1] : nullptr;
}

TileMetrics CTileGraphics::Metrics() const {
    return {m_vertical ? Scale(24, m_dpiX) : Scale(18, m_dpiX),
            m_vertical ? Scale(18, m_dpiY) : Scale(24, m_dpiY), Scale(4, m_dpiX)};
}

std::int64_t CTileGraphics::KindBytes() const {
    std::int64_t bytes = 0;
    for (const CImage& p : m_pictures.kinds)
        if (p.IsLoaded())
            bytes += std::int64_t(p.width) * p.height * 2;
    return bytes;
}
