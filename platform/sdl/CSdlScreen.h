#pragma once

#include "platform/CMessageQueue.h"
#include "platform/IScreen.h"

#include <cstdint>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
union SDL_Event;

// The device screen in a desktop window: a streaming texture of the physical
// size, updated by changed rectangles and shown upright at a whole-number zoom
// (or letterboxed in desktop full screen, F11). Input becomes window messages:
// the left button is the stylus, moves count only while it is held, typed text
// arrives as WM_CHAR.
class CSdlScreen : public IScreen, public IEventPump {
public:
    // zoom 0 picks the largest that fits the desktop.
    explicit CSdlScreen(std::int32_t zoom = 0);
    ~CSdlScreen() override;
    CSdlScreen(const CSdlScreen&) = delete;
    CSdlScreen& operator=(const CSdlScreen&) = delete;

    // Starts SDL's video; false (with SDL's reason) when there is no display.
    static bool InitVideo(CString& reason);
    static void Shutdown();

    HRESULT Open(const CString& title, std::int32_t width, std::int32_t height) override;
    void Show() override;
    void Close() override;
    void SetRotation(std::int32_t effectiveRotation) override;
    bool CopyRect(const OutputImage& image, const Rect& rect) override;
    void Flip() override;
    void Raise() override;
    IEventPump* GetEventPump() override { return this; }

    void WaitEvents(std::int64_t timeoutMs) override;
    void Wake() override;

    // The window's picture as it was last shown, 0xRRGGBB per pixel.
    bool ReadShownPixels(std::vector<std::uint32_t>& out, std::int32_t& width, std::int32_t& height) const;
    // The window's size in pixels.
    void GetWindowPixelSize(std::int32_t& width, std::int32_t& height) const;

    // The SDL box for start-up messages.
    static void ShowBox(const CString& text, const CString& caption, std::uint32_t flags);

private:
    void HandleEvent(const SDL_Event& e);
    void PostStylus(std::uint32_t message, std::int32_t wx, std::int32_t wy);
    // An event that cannot be posted is lost; the trace says so.
    static void Post(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    void UpdateWindowShape();
    void ToggleFullScreen();
    // The upright picture's place in the window, in window pixels.
    SDL_Rect PictureRect() const;
    bool EnsureTexture(const OutputImage& image);

    std::int32_t m_requestedZoom;
    std::int32_t m_zoom = 1;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_rotation = 0;
    bool m_fullScreen = false;
    bool m_stylusDown = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    std::int32_t m_textureFormat = -1;
    std::uint32_t m_wakeEvent = 0;
    // On X11: the wake of the wait (an eventfd), in place of SDL's wake event.
    int m_wakeFd = -1;
};
