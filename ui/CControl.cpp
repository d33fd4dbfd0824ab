/*
 * Keeps a tree of controls in step with the screen. A change marks a control dirty and asks for a
 * frame; DrawDirty then repaints and reports the changed areas to the display, and ComposeTo
 * copies the surfaces into the target, parents before children. Input walks the same child list
 * until one child answers S_OK or fails. Visibility is held twice: as the control's own flag, and
 * as the on-screen flag that UpdateSurfaces spreads down the tree while it activates or frees
 * surfaces.
 */
#include "ui/CControl.h"

#include "gfx/Blit.h"
#include "ui/CApplication.h"

#include <algorithm>
#include <new>

// Takes screen coordinates. Without an application or a display the area is dropped, so controls
// can be set up before either exists.
void CControl::AddDisplayDirty(const Rect& rect) const {
    if (m_app && m_app->GetDisplay())
        (void)m_app->GetDisplay()->AddDirtyRect(rect);
}

CControl::~CControl() {
    // Owners may destroy their members in any order: unlink both ways so that
    // neither side keeps a pointer to a control that has gone.
    if (CControl* parent = m_parent.Get())
        parent->ForgetChild(this);
    for (CControl* child : m_children)
        child->m_parent.Reset();
    // Input must not be routed to a control that no longer exists.
    if (m_app) {
        m_app->ReleaseStylusCapture(this);
        if (m_app->GetCaptureControl() == this)
            (void)m_app->ClearModalControl();
        else if (m_app->GetFocusControl() == this)
            (void)m_app->SetFocusControl(nullptr);
    }
}

void CControl::ForgetChild(CControl* child) {
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

// The default hooks answer S_FALSE, which is no failure, so Create and SetRect carry on past them.
// From OnDraw it also means that no area is reported to the display.
HRESULT CControl::OnCreate() {
    return S_FALSE;
}
HRESULT CControl::OnDestroy() {
    return S_FALSE;
}
HRESULT CControl::OnMove(std::int32_t, std::int32_t) {
    return S_FALSE;
}
HRESULT CControl::OnSize(std::int32_t, std::int32_t) {
    return S_FALSE;
}
HRESULT CControl::OnDraw() {
    return S_FALSE;
}
HRESULT CControl::OnShow(bool) {
    return S_OK;
}
HRESULT CControl::OnKillFocus() {
    return S_OK;
}

// Climbs parent by parent until an override plays the sound; with none on the way the tap stays
// silent.
void CControl::PlayTapSound() {
    if (CControl* parent = m_parent.Get())
        parent->PlayTapSound();
}

HRESULT CControl::OnLButtonDown(std::int32_t x, std::int32_t y) {
    return RouteStylus(&CControl::OnLButtonDown, x, y);
}
HRESULT CControl::OnLButtonUp(std::int32_t x, std::int32_t y) {
    return RouteStylus(&CControl::OnLButtonUp, x, y);
}
HRESULT CControl::OnLButtonDblClk(std::int32_t x, std::int32_t y) {
    return RouteStylus(&CControl::OnLButtonDblClk, x, y);
}
HRESULT CControl::OnMouseMove(std::int32_t x, std::int32_t y) {
    return RouteStylus(&CControl::OnMouseMove, x, y);
}
// Walks the children itself because the extra notches argument does not fit StylusOperation; the
// rules are those of RouteStylus.
HRESULT CControl::OnMouseWheel(std::int32_t x, std::int32_t y, std::int32_t notches) {
    if (!HitTest(x, y) || IsDisabled() || !IsVisibleFlag())
        return S_FALSE;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const HRESULT hr = m_children[i]->OnMouseWheel(x, y, notches);
        if (Failed(hr) || hr == S_OK)
            return hr;
    }
    return S_FALSE;
}
HRESULT CControl::OnChar(std::uint32_t character) {
    return RouteKey(&CControl::OnChar, character);
}
HRESULT CControl::OnKey(std::uint32_t keyCode) {
    return RouteKey(&CControl::OnKey, keyCode);
}

HRESULT CControl::RouteStylus(StylusOperation operation, std::int32_t x, std::int32_t y) {
    if (!HitTest(x, y) || IsDisabled() || !IsVisibleFlag())
        return S_FALSE;
    // Every child is asked, also when the point lies outside it: each one
    // applies its own test. A handler may add to the list while we walk it.
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        // The pointer names a virtual method, so a child's override runs; a child without one
        // lands in its own default and routes deeper. Indexing also survives a push_back that
        // moves the array, where an iterator would dangle.
        const HRESULT hr = (m_children[i]->*operation)(x, y);
        if (Failed(hr) || hr == S_OK)
            return hr;
    }
    return S_FALSE;
}

// Keys have no position, so there is no hit test: the first enabled, visible child that answers
// S_OK takes the key.
HRESULT CControl::RouteKey(KeyOperation operation, std::uint32_t code) {
    if (IsDisabled() || !IsVisibleFlag())
        return S_FALSE;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const HRESULT hr = (m_children[i]->*operation)(code);
        if (Failed(hr) || hr == S_OK)
            return hr;
    }
    return S_FALSE;
}

HRESULT CControl::Create(const Rect& rect) {
    HRESULT hr = OnCreate();
    if (Failed(hr))
        return hr;
    // Drops the visible and disabled flags too. FLAG_CREATED comes back only after the rectangle
    // is set, and until then DrawDirty skips this subtree.
    m_flags = 0;
    hr = SetRect(rect);
    if (Failed(hr))
        return hr;
    m_flags |= FLAG_CREATED;
    return Invalidate();
}

HRESULT CControl::SetRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    // The old rectangle is reported before it is overwritten, so that the place the control leaves
    // is composed again; the new one follows below if the control is visible.
    AddDisplayDirty(m_rect);
    m_rect = {x, y, x + width, y + height};
    // A pure move keeps the surface at its size and skips the resize.
    if (width != m_surface.Width() || height != m_surface.Height()) {
        if (Failed(m_surface.Resize(width, height)))
            return E_OUTOFMEMORY;
    }
    if (IsVisibleFlag()) {
        if (IsOnScreen() && Failed(m_surface.Activate()))
            return E_OUTOFMEMORY;
        AddDisplayDirty(m_rect);
    }
    HRESULT hr = OnMove(x, y);
    if (Failed(hr))
        return hr;
    hr = OnSize(width, height);
    if (Failed(hr))
        return hr;
    return Invalidate();
}

HRESULT CControl::SetRect(const Rect& rect) {
    return SetRect(rect.left, rect.top, rect.Width(), rect.Height());
}

// The flag must change before UpdateSurfaces, which reads it. The rectangle is reported when
// hiding as well, since what lay beneath has to reappear.
HRESULT CControl::SetVisible(bool visible) {
    if (visible)
        m_flags |= FLAG_VISIBLE;
    else
        m_flags &= ~std::uint32_t(FLAG_VISIBLE);
    HRESULT hr = OnShow(visible);
    if (Failed(hr))
        return hr;
    hr = UpdateSurfaces(visible);
    if (Failed(hr))
        return hr;
    AddDisplayDirty(m_rect);
    return S_OK;
}

HRESULT CControl::UpdateSurfaces(bool show) {
    if (show && IsVisibleFlag()) {
        m_flags |= FLAG_ON_SCREEN;
        HRESULT hr = m_surface.Activate();
        if (Failed(hr))
            return hr;
        hr = m_surface.Resize(m_rect.Width(), m_rect.Height());
        if (Failed(hr))
            return hr;
        m_dirty = true;
    } else {
        m_flags &= ~std::uint32_t(FLAG_ON_SCREEN);
        if (m_surface.IsActive())
            m_surface.Deactivate();
        // Passes "hidden" to the whole subtree while each child keeps its own visible flag.
        // Showing a parent with A visible and B hidden puts A on screen, but everything below B
        // stays off until B itself is shown.
        show = false;
    }
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const HRESULT hr = m_children[i]->UpdateSurfaces(show);
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CControl::AddChild(CControl* child) {
    if (!child)
        return E_POINTER;
    if (child == this || child->m_parent)
        return E_INVALIDARG;
    try {
        // The list grows first: if memory runs out, the child still has no parent and can be added
        // again.
        m_children.push_back(child);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    child->m_parent = this;
    if (m_app)
        child->SetApplication(m_app);
    return S_OK;
}

void CControl::SetApplication(CApplication* app) {
    m_app = app;
    for (CControl* child : m_children)
        child->SetApplication(app);
}

std::int32_t CControl::DpiX() const {
    return m_app ? m_app->GetDevice().dpiX : 96;
}

std::int32_t CControl::DpiY() const {
    return m_app ? m_app->GetDevice().dpiY : 96;
}

bool CControl::HitTest(std::int32_t x, std::int32_t y) const {
    const Rect& r = m_rect;
    // Without this test a control not yet placed would take a tap at (0, 0), because the edges
    // below count as inside.
    if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0)
        return false;
    // For {10, 10, 30, 20} x may be 10 to 30. Two neighbours sharing the edge at 30 both match
    // there, and the one added first is asked first.
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

HRESULT CControl::Invalidate() {
    m_dirty = true;
    return m_app ? m_app->RequestRedraw(false) : S_OK;
}

HRESULT CControl::DrawDirty() {
    if (!HasFlag(FLAG_CREATED) || !IsVisibleFlag() || m_rect.IsEmpty())
        return S_OK;
    if (m_dirty) {
        // Cleared before OnDraw, so an Invalidate made while drawing stays set for the next pass.
        m_dirty = false;
        m_surface.ClearUpdates();
        const HRESULT hr = OnDraw();
        if (Failed(hr))
            return hr;
        if (hr == S_OK) {
            // Updates are in client coordinates: {0, 0, 20, 10} in a control at (100, 50) is
            // reported as {100, 50, 120, 60}.
            for (const Rect& r : m_surface.Updates())
                AddDisplayDirty(r.Offset(m_rect.left, m_rect.top));
        }
    }
    // Children are visited even when this control is clean, as each has its own dirty mark.
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const HRESULT hr = m_children[i]->DrawDirty();
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CControl::ComposeTo(CSurface& target, const Rect& area) {
    if (!IsVisibleFlag() || !IsOnScreen() || !m_surface.IsActive() || !target.IsActive())
        return S_FALSE;
    const Rect part = Intersect(m_rect, area);
    if (part.IsEmpty())
        return S_FALSE;
    // The same part seen from the surface's own origin. With m_rect {100, 50, 200, 90} and area
    // {150, 40, 300, 70}, part is {150, 50, 200, 70} and source {50, 0, 100, 20}.
    const Rect source = part.Offset(-m_rect.left, -m_rect.top);
    HRESULT hr = BltSurface(&target, &m_surface, &part, &source);
    if (Failed(hr))
        return hr;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        hr = m_children[i]->ComposeTo(target, area);
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CControl::SetAlphaPlane(bool on) {
    return m_surface.Buffer().SetAlpha(on);
}

void CControl::SetDisabled(bool disabled) {
    // An unchanged state asks for no frame. The flag is not copied to the children; the routing
    // methods stop at this control instead.
    if (disabled == IsDisabled())
        return;
    if (disabled)
        m_flags |= FLAG_DISABLED;
    else
        m_flags &= ~std::uint32_t(FLAG_DISABLED);
    (void)Invalidate();
}
