#pragma once

#include "gfx/CImage.h"
#include "platform/Clock.h"
#include "platform/headless/CHeadlessScreen.h"
#include "support/ProgramState.h"
#include "support/VirtualTime.h"
#include "ui/CApplication.h"
#include "ui/CControl.h"
#include "ui/CTimer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace uitest {

// A picture of w x h in one colour, with an alpha plane of the given value or none.
inline std::unique_ptr<CImage> MakePicture(std::int32_t w, std::int32_t h, std::uint16_t colour,
                                           int alpha = -1) {
    auto picture = std::make_unique<CImage>();
    EXPECT_EQ(picture->AllocatePixels(w, h), S_OK);
    CPixelBuffer& b = *picture->Pixels();
    if (alpha >= 0) {
        EXPECT_EQ(b.SetAlpha(true), S_OK);
    }
    for (std::int64_t i = 0; i < b.Count(); ++i) {
        b.Pixels()[i] = colour;
        if (alpha >= 0)
            b.Alpha()[i] = static_cast<std::uint8_t>(alpha);
    }
    return picture;
}

// A button skin of four columns of cw x h, column i in colours[i].
inline std::unique_ptr<CImage> MakeColumns(std::int32_t cw, std::int32_t h,
                                           std::initializer_list<std::uint16_t> colours) {
    auto picture = MakePicture(cw * static_cast<std::int32_t>(colours.size()), h, 0);
    CPixelBuffer& b = *picture->Pixels();
    std::int32_t column = 0;
    for (std::uint16_t c : colours) {
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < cw; ++x)
                b.Pixels()[y * b.Width() + column * cw + x] = c;
        ++column;
    }
    return picture;
}

// A glyph in a font sheet: opaque white columns [left, right) of its cell.
struct Glyph {
    std::uint32_t cell;
    std::int32_t left;
    std::int32_t right;
};

// A 16 x 16 sheet of cells of cellW x cellH, transparent except the given glyphs.
inline std::unique_ptr<CImage> MakeFontSheet(std::int32_t cellW, std::int32_t cellH,
                                             std::initializer_list<Glyph> glyphs) {
    auto sheet = MakePicture(cellW * 16, cellH * 16, 0, 0);
    CPixelBuffer& b = *sheet->Pixels();
    for (const Glyph& g : glyphs) {
        const std::int32_t x0 = static_cast<std::int32_t>(g.cell % 16) * cellW;
        const std::int32_t y0 = static_cast<std::int32_t>(g.cell / 16) * cellH;
        for (std::int32_t y = 0; y < cellH; ++y)
            for (std::int32_t x = g.left; x < g.right; ++x) {
                const std::int64_t i = std::int64_t(y0 + y) * b.Width() + x0 + x;
                b.Pixels()[i] = 0x7FFF;
                b.Alpha()[i] = 255;
            }
    }
    return sheet;
}

inline std::uint16_t PixelAt(const CSurface& s, std::int32_t x, std::int32_t y) {
    return s.Buffer().Pixels()[std::int64_t(y) * s.Buffer().Width() + x];
}

// The application as the game derives it: input that no capture control takes
// goes to the root control (the current module).
class RoutingApp : public CApplication {
public:
    HRESULT OnLButtonDown(std::int32_t x, std::int32_t y) override {
        return GetRootControl() ? GetRootControl()->OnLButtonDown(x, y) : S_FALSE;
    }
    HRESULT OnLButtonUp(std::int32_t x, std::int32_t y) override {
        return GetRootControl() ? GetRootControl()->OnLButtonUp(x, y) : S_FALSE;
    }
    HRESULT OnMouseMove(std::int32_t x, std::int32_t y) override {
        return GetRootControl() ? GetRootControl()->OnMouseMove(x, y) : S_FALSE;
    }
    HRESULT OnMouseWheel(std::int32_t x, std::int32_t y, std::int32_t notches) override {
        return GetRootControl() ? GetRootControl()->OnMouseWheel(x, y, notches) : S_FALSE;
    }
    HRESULT OnChar(std::uint32_t c) override {
        return GetRootControl() ? GetRootControl()->OnChar(c) : S_FALSE;
    }
    HRESULT OnKey(std::uint32_t k) override {
        return GetRootControl() ? GetRootControl()->OnKey(k) : S_FALSE;
    }
};

// An application on the in-memory screen of a 240 x 320 device at the given dpi,
// with the virtual clock, so that timers tick only when a test lets time pass.
class UiTest : public ::testing::Test {
protected:
    explicit UiTest(std::int32_t dpi = 96) : m_dpi(dpi) {}

    void SetUp() override {
        state.SetDevice(240, 320, m_dpi);
        state.EmptyTimerTable<CTimer>();
        state.UseVirtualClock();
        ASSERT_EQ(app.CreateMainWindow({}, &screen), S_OK);
        EXPECT_EQ(app.ApplyFullScreen(), S_OK);
        app.PumpReadyMessages();
    }

    CDisplay& Display() { return *app.GetDisplay(); }
    // The display's dirty rectangles since the last call.
    std::vector<Rect> TakeDirty() {
        std::vector<Rect> dirty = Display().GetDirtyRects();
        EXPECT_EQ(Display().Flush(), S_OK);
        return dirty;
    }
    // Delivers every ready message (posted characters, frames, timer ticks).
    void Pump() { app.PumpReadyMessages(); }
    // Lets ms milliseconds of virtual time pass, delivering what falls due.
    void RunFor(std::uint64_t ms) {
        support::RunVirtualTime(ms, [this] { Pump(); });
    }

    // A stylus event as the main window receives it (device and logical points agree).
    void Stylus(std::uint32_t message, std::int32_t x, std::int32_t y) {
        app.WindowProc(message, 0, MakePointParam(x, y));
    }
    void Tap(std::int32_t x, std::int32_t y) {
        Stylus(WM_LBUTTONDOWN, x, y);
        Stylus(WM_LBUTTONUP, x, y);
    }
    void Wheel(std::int32_t x, std::int32_t y, std::int32_t notches) {
        app.WindowProc(WM_MOUSEWHEEL, MakeWheelParam(notches), MakePointParam(x, y));
    }
    void Key(std::uint32_t key) { app.WindowProc(WM_KEYDOWN, key, 0); }

    // First, so that it gives the state back after the application has gone.
    support::ProgramState state;
    CHeadlessScreen screen;
    RoutingApp app;

private:
    std::int32_t m_dpi;
};

} // namespace uitest
