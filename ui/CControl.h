#pragma once

#include "gfx/CSurface.h"
#include "platform/CCountedPtr.h"
#include "platform/DeviceProfile.h"
#include "platform/Rect.h"
#include "platform/Status.h"

#include <cstdint>
#include <vector>

class CApplication;

// A node of the tree of everything on screen; the root is the current module.
// Each control owns a surface as large as its rectangle and paints into it only
// when dirty (DrawDirty); the display then blends the surfaces of the tree into
// its back buffer (ComposeTo). Rectangles are absolute logical screen
// coordinates; painting uses the client rectangle (0, 0, width, height).
//
// Children are borrowed: owners hold their controls by value and attach them
// with AddChild. The first child added wins the input, the last one is drawn
// on top. A control reaches its application through its tree: the root is
// given it, and a child takes its parent's when it is added (so attach a
// control before creating it, and it asks for frames and timers from the start).
class CControl {
public:
    enum Flag : std::uint32_t {
        FLAG_CREATED = 1,
        FLAG_VISIBLE = 2,
        FLAG_DISABLED = 4,
        FLAG_ON_SCREEN = 8,
    };

    CControl() = default;
    virtual ~CControl();
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;

    virtual HRESULT OnCreate();
    virtual HRESULT OnDestroy();
    virtual HRESULT OnMove(std::int32_t x, std::int32_t y);
    virtual HRESULT OnSize(std::int32_t width, std::int32_t height);
    // S_OK: the areas drawn go to the screen; S_FALSE: the old pixels stay there.
    virtual HRESULT OnDraw();
    virtual HRESULT OnShow(bool visible);
    virtual HRESULT OnKillFocus();
    // Default routing: to the children in the order they were added, until one
    // answers S_OK. S_FALSE means not handled.
    virtual HRESULT OnLButtonDown(std::int32_t x, std::int32_t y);
    virtual HRESULT OnLButtonUp(std::int32_t x, std::int32_t y);
    virtual HRESULT OnLButtonDblClk(std::int32_t x, std::int32_t y);
    virtual HRESULT OnMouseMove(std::int32_t x, std::int32_t y);
    // The desktop's wheel, notches up (positive) or down, routed as the stylus
    // is: to the children under the point.
    virtual HRESULT OnMouseWheel(std::int32_t x, std::int32_t y, std::int32_t notches);
    virtual HRESULT OnChar(std::uint32_t character);
    virtual HRESULT OnKey(std::uint32_t keyCode);
    // A tap on one of the toolkit's own buttons (the arrows of the views), which
    // no screen handler hears: it goes up the tree, and the screen plays its tap.
    virtual void PlayTapSound();

    // OnCreate, then the rectangle; the control stays hidden until SetVisible(true).
    HRESULT Create(const Rect& rect);
    HRESULT SetRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    HRESULT SetRect(const Rect& rect);
    // Showing brings back every descendant whose own visible flag is set;
    // hiding frees the surfaces of the whole subtree.
    HRESULT SetVisible(bool visible);
    // A child belongs to one parent for good: E_INVALIDARG for a second one.
    HRESULT AddChild(CControl* child);
    // The application of this control and of everything below it (null: none;
    // a control without one still draws, but asks nobody for a frame).
    void SetApplication(CApplication* app);
    CApplication* GetApplication() const { return m_app; }
    // The dots per inch of the application's screen (96 without one), and a
    // design length in its pixels: horizontal dpi for x and widths, vertical for y and heights.
    std::int32_t DpiX() const;
    std::int32_t DpiY() const;
    std::int32_t ScaleX(std::int32_t length) const { return ScaleLength(length, DpiX()); }
    std::int32_t ScaleY(std::int32_t length) const { return ScaleLength(length, DpiY()); }
    // Inclusive of the right and bottom edges; never true for an all-zero rectangle.
    bool HitTest(std::int32_t x, std::int32_t y) const;
    // Marks the control for repainting and asks the application for a frame.
    HRESULT Invalidate();
    // The update pass over this subtree.
    HRESULT DrawDirty();
    // The composition pass of this subtree into one area of the target (screen coordinates).
    HRESULT ComposeTo(CSurface& target, const Rect& area);
    // With an alpha plane the control is blended over what lies beneath it.
    HRESULT SetAlphaPlane(bool on);
    // Disabled controls pass no input to their children; buttons draw their disabled look.
    void SetDisabled(bool disabled);

    const Rect& GetRect() const { return m_rect; }
    std::int32_t Width() const { return m_rect.Width(); }
    std::int32_t Height() const { return m_rect.Height(); }
    Rect GetClientRect() const { return {0, 0, m_rect.Width(), m_rect.Height()}; }
    std::uint32_t GetFlags() const { return m_flags; }
    bool HasFlag(std::uint32_t flag) const { return (m_flags & flag) != 0; }
    bool IsDisabled() const { return HasFlag(FLAG_DISABLED); }
    bool IsOnScreen() const { return HasFlag(FLAG_ON_SCREEN); }
    bool IsDirty() const { return m_dirty; }
    CSurface& GetSurface() { return m_surface; }
    const CSurface& GetSurface() const { return m_surface; }
    CControl* GetParent() const { return m_parent.Get(); }
    const std::vector<CControl*>& GetChildren() const { return m_children; }

    // The count of children attached to this control; it frees nothing.
    void AddRef() { ++m_refCount; }
    void Release() { --m_refCount; }
    std::uint32_t RefCount() const { return m_refCount; }

protected:
    using StylusOperation = HRESULT (CControl::*)(std::int32_t, std::int32_t);
    using KeyOperation = HRESULT (CControl::*)(std::uint32_t);
    HRESULT RouteStylus(StylusOperation operation, std::int32_t x, std::int32_t y);
    HRESULT RouteKey(KeyOperation operation, std::uint32_t code);
    // Whether the control's own visible flag is set (not its ancestors').
    bool IsVisibleFlag() const { return HasFlag(FLAG_VISIBLE); }

private:
    HRESULT UpdateSurfaces(bool show);
    void ForgetChild(CControl* child);
    void AddDisplayDirty(const Rect& rect) const;

    std::uint32_t m_refCount = 0;
    Rect m_rect;
    std::uint32_t m_flags = 0;
    CSurface m_surface;
    CCountedPtr<CControl> m_parent;
    std::vector<CControl*> m_children;
    CApplication* m_app = nullptr;
    bool m_dirty = false;
};
