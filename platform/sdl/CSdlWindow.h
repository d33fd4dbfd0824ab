#pragma once

#include "platform/IWindowDriver.h"

#include <cstdint>
#include <memory>

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

// The desktop window through SDL (any of its video drivers: Wayland, or X11
// where the Xlib driver is not used): the window surface as the pixels, its
// changed rectangles sent with SDL_UpdateWindowSurfaceRects.
class CSdlWindow : public IWindowDriver {
public:
    CSdlWindow();
    ~CSdlWindow() override;
    CSdlWindow(const CSdlWindow&) = delete;
    CSdlWindow& operator=(const CSdlWindow&) = delete;

    bool Create(const CString& title, const Rect& place, std::int32_t minSide) override;
    void Destroy() override;
    bool IsLost() const override;
    Rect UsableDesktop() const override;
    Rect DisplayBounds() const override;
    void SetIcon(const std::uint8_t* rgba, std::int32_t width, std::int32_t height) override;
    void Map() override;
    void Raise() override;
    Rect Place() const override;
    void SetPlace(const Rect& place) override;
    void SetFullScreen(bool on) override;
    void RealSize(std::int32_t& width, std::int32_t& height) const override;
    double PixelRatio() const override;
    bool BeginDraw(WindowPixels& target, bool& fresh) override;
    void Present(const std::vector<Rect>& rects, bool all) override;
    bool ShownPixels(WindowPixels& shown) const override;
    void WaitEvents(std::int64_t timeoutMs, IWindowEvents& sink) override;
    void Wake() override;

private:
    void HandleEvent(const SDL_Event& e, IWindowEvents& sink);
    void HandleWindowEvent(const SDL_Event& e, IWindowEvents& sink);

    SDL_Window* m_window = nullptr;
    // The window's surface as last drawn (SDL owns it).
    SDL_Surface* m_surface = nullptr;
    std::int32_t m_surfaceWidth = 0;
    std::int32_t m_surfaceHeight = 0;
    struct SurfaceFree {
        void operator()(SDL_Surface* s) const;
    };
    // The pixels drawn where the window's format is not 0x00RRGGBB.
    std::unique_ptr<SDL_Surface, SurfaceFree> m_staging;
    std::uint32_t m_wakeEvent = 0;
    // On X11: the wake of the wait (an eventfd), in place of SDL's wake event.
    int m_wakeFd = -1;
};
