/*
 * Stores copies of generated pictures for later use and, separately, smooths a canvas in place
 * before it is shrunk to half size.
 */
#include "tools/CPictureSink.h"

void CPictureSink::Add(const std::string& group, const std::string& name, const CCanvas& picture) {
    // The entry owns its own canvas, so the caller's may be a temporary that is gone right after
    // the call.
    auto copy = std::make_unique<CCanvas>(picture.Width(), picture.Height(), 1.0);
    copy->Paste(picture, 0, 0);
    m_entries.push_back({group, name, std::move(copy)});
}

void PrepareForHalving(CCanvas& canvas) {
    cairo_surface_t* s = canvas.Surface();
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // With an odd width or height the last column or row belongs to no full block and keeps its
    // pixels.
    for (int y = 0; y + 1 < canvas.Height(); y += 2) {
        for (int x = 0; x + 1 < canvas.Width(); x += 2) {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const unsigned char* px = data + (y + dy) * stride + 4 * (x + dx);
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += px[c];
                    }
                }
            }
            unsigned char* tl = data + y * stride + 4 * x;
            for (int c = 0; c < 4; ++c) {
                // Adding 2 rounds to nearest: 10, 11, 11 and 11 sum to 43 and give 11, where plain
                // division would give 10.
                tl[c] = static_cast<unsigned char>((sum[c] + 2) / 4); // premultiplied: averages stay valid
            }
        }
    }
    cairo_surface_mark_dirty(s);
}
