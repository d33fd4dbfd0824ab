/*
 * Puts the orientation buttons and the switches of one options page on screen and writes what the
 * player picks into the shared settings object. OnActivate drives the page: it runs Build while
 * m_built is false, then gives every control its rectangle and loads the boxes from the settings.
 * After that the control handlers do the work: the buttons post a command through Turn, the
 * switches write their own field. Build and OnActivate each list the switches in a table, and the
 * order of OnActivate's table decides the places down the page.
 */
#include "screens/CGameSettingsPage.h"

#include "game/ISoundSink.h"
#include "gfx/Primitives.h"
#include "services/CGraphics.h"
#include "services/CLanguageManager.h"
#include "services/CSettings.h"
#include "ui/CCommand.h"
#include "ui/Scale.h"
#include "ui/Text.h"

#include <iterator>

namespace {

// Design places on the page: left, top, width, height.
struct Place {
    std::int32_t x, y, w, h;
};

// The orientation panel sits 4 units higher and 4 shorter than the handheld's,
// so that five switches keep its pitch of 25 and the last one ends 6 units
// above the page strip and its arrows.
constexpr std::int32_t PANEL_TOP = 6, PANEL_HEIGHT = 56;
// The three buttons share a bottom edge at 56 units (36 + 20 and 26 + 30), 6 above the panel's
// lower edge at 62. Across they run 20-50, 60-80 and 90-120, which leaves gaps of 10.
constexpr Place ROTATE_RIGHT{20, 36, 30, 20};
constexpr Place ROTATE_LEFT{90, 36, 30, 20};
constexpr Place UPRIGHT{60, 26, 20, 30};
constexpr std::int32_t SWITCH_LEFT = 10, SWITCH_WIDTH = 200, SWITCH_HEIGHT = 20;
// One top for each row of the switch table in OnActivate, which indexes this array without a
// check: a sixth switch needs a sixth top here.
constexpr std::int32_t SWITCH_TOPS[] = {70, 95, 120, 145, 170};

// Offsets and sizes are scaled from design units, but the page's own corner is already in pixels
// and is added unscaled.
HRESULT PlaceOn(CControl& control, const Rect& page, const Place& p) {
    return control.SetRect(page.left + ScaleX(p.x), page.top + ScaleY(p.y), ScaleX(p.w), ScaleY(p.h));
}

} // namespace

// Creates the controls with empty rectangles, so they have no size until OnActivate places them.
HRESULT CGameSettingsPage::Build() {
    CGraphics& graphics = m_context.graphics;
    CBitmapFont* font = graphics.GetFont(CGraphics::FONT_NORMAL);
    const struct {
        CButton& button;
        std::uint32_t picture;
        HRESULT (CGameSettingsPage::*handler)(CWidget*);
    } buttons[] = {
        {m_rotateRight, PIC_ORIENTATION_R, &CGameSettingsPage::OnRotateRight},
        {m_rotateLeft, PIC_ORIENTATION_L, &CGameSettingsPage::OnRotateLeft},
        {m_upright, PIC_ORIENTATION_N, &CGameSettingsPage::OnUpright},
    };
    for (const auto& b : buttons) {
        RETURN_IF_FAILED(b.button.Create(CString(), Rect{}, graphics.GetImage(b.picture), font));
        RETURN_IF_FAILED(b.button.SetHandler(EVT_CLICKED, this, b.handler));
        RETURN_IF_FAILED(b.button.SetVisible(true));
        RETURN_IF_FAILED(AddChild(&b.button));
    }
    const struct {
        CCheckBox& box;
        std::int32_t textId;
        HRESULT (CGameSettingsPage::*handler)(CWidget*);
    } switches[] = {
        {m_sound, LANG_CHK_SOUND, &CGameSettingsPage::OnSound},
        {m_statusOnTop, LANG_CHK_STATUS_ON_TOP, &CGameSettingsPage::OnStatus},
        {m_hideClosedTiles, LANG_CHK_HIDE_CLOSED_TILES, &CGameSettingsPage::OnClosedTiles},
        {m_tileShadows, LANG_CHK_TILE_SHADOWS, &CGameSettingsPage::OnShadows},
        {m_winnableDeals, LANG_CHK_WINNABLE_DEALS, &CGameSettingsPage::OnWinnable},
    };
    for (const auto& s : switches) {
        RETURN_IF_FAILED(s.box.Create(m_context.language.GetVariableText(s.textId), Rect{},
                                      graphics.GetImage(PIC_CHECKBOX), font));
        RETURN_IF_FAILED(s.box.SetHandler(EVT_CLICKED, this, s.handler));
        RETURN_IF_FAILED(s.box.SetVisible(true));
        RETURN_IF_FAILED(s.box.SetAlphaPlane(true));
        RETURN_IF_FAILED(AddChild(&s.box));
    }
    // Set last, so that a build that failed halfway is not taken for a finished one.
    m_built = true;
    return S_OK;
}

HRESULT CGameSettingsPage::OnActivate() {
    if (!m_built)
        RETURN_IF_FAILED(Build());
    // Read on each activation, so the controls follow a page that was moved or resized since the
    // last visit.
    const Rect& page = GetRect();
    RETURN_IF_FAILED(PlaceOn(m_rotateRight, page, ROTATE_RIGHT));
    RETURN_IF_FAILED(PlaceOn(m_rotateLeft, page, ROTATE_LEFT));
    RETURN_IF_FAILED(PlaceOn(m_upright, page, UPRIGHT));
    const CSettings& settings = m_context.settings;
    const struct {
        CCheckBox& box;
        bool on;
    } switches[] = {
        {m_sound, settings.sound},
        {m_statusOnTop, settings.statusOnTop},
        {m_hideClosedTiles, settings.hideClosedTiles},
        {m_tileShadows, settings.tileShadows},
        {m_winnableDeals, settings.WinnableDeals()},
    };
    HRESULT hr = S_OK;
    for (std::size_t i = 0; i < std::size(switches); ++i) {
        // Row i takes top i: the sound switch lands at 70 and the winnable deals switch, row 4, at
        // 170.
        RETURN_IF_FAILED(
            PlaceOn(switches[i].box, page, {SWITCH_LEFT, SWITCH_TOPS[i], SWITCH_WIDTH, SWITCH_HEIGHT}));
        // Kept in hr rather than dropped, so the page returns the last box's own success code.
        hr = switches[i].box.SetChecked(switches[i].on);
        if (Failed(hr))
            return hr;
    }
    return hr;
}

HRESULT CGameSettingsPage::OnDraw() {
    CSurface& surface = GetSurface();
    const Rect client = GetClientRect();
    const std::int32_t top = ScaleY(PANEL_TOP);
    // Measured in the page's client area, 10 units in from both sides, while PlaceOn adds the
    // page's corner. PANEL_TOP and the button places must therefore be changed together.
    const Rect panel{ScaleX(10), top, client.right - ScaleX(10), top + ScaleY(PANEL_HEIGHT)};
    const std::int32_t labelTop = panel.top + ScaleY(4);
    const Rect label{panel.left + ScaleX(4), labelTop, panel.right - ScaleX(4), labelTop + ScaleY(20)};
    // The panel is blended over what is there, so without clearing first a second draw would lay
    // it over the first and make it denser.
    RETURN_IF_FAILED(Clear(surface, client));
    RETURN_IF_FAILED(FillRect(surface, panel, PANEL_COLOUR, PANEL_ALPHA));
    RETURN_IF_FAILED(DrawText(surface, m_context.language.GetVariableText(LANG_LBL_SCREEN_ORIENTATION), label,
                              m_context.graphics.GetFont(CGraphics::FONT_NORMAL), TEXT_LEFT));
    return S_OK;
}

// Only posts the command; the screen is not turned and no setting is written here. A failed tap
// sound is ignored, while a failed post is returned.
HRESULT CGameSettingsPage::Turn(std::uint32_t command) {
    (void)m_context.sound.Play(SOUND_TAP);
    return m_context.commands.PostCommand(command);
}

HRESULT CGameSettingsPage::OnRotateRight(CWidget*) {
    return Turn(CMD_ORIENTATION_90);
}

HRESULT CGameSettingsPage::OnRotateLeft(CWidget*) {
    // A quarter turn to the left is posted as three quarters the other way, 270 degrees.
    return Turn(CMD_ORIENTATION_270);
}

HRESULT CGameSettingsPage::OnUpright(CWidget*) {
    return Turn(CMD_ORIENTATION_0);
}

// The box has already changed when its handler runs, so IsChecked() gives the new state. The other
// four switch handlers rely on this too.
HRESULT CGameSettingsPage::OnSound(CWidget*) {
    // Set first, so that the tap is heard only when the sound was switched on.
    m_context.settings.sound = m_sound.IsChecked();
    (void)m_context.sound.Play(SOUND_TAP);
    return S_OK;
}

HRESULT CGameSettingsPage::OnStatus(CWidget*) {
    (void)m_context.sound.Play(SOUND_TAP);
    m_context.settings.statusOnTop = m_statusOnTop.IsChecked();
    return S_OK;
}

HRESULT CGameSettingsPage::OnClosedTiles(CWidget*) {
    (void)m_context.sound.Play(SOUND_TAP);
    m_context.settings.hideClosedTiles = m_hideClosedTiles.IsChecked();
    return S_OK;
}

HRESULT CGameSettingsPage::OnShadows(CWidget*) {
    (void)m_context.sound.Play(SOUND_TAP);
    m_context.settings.tileShadows = m_tileShadows.IsChecked();
    return S_OK;
}

HRESULT CGameSettingsPage::OnWinnable(CWidget*) {
    (void)m_context.sound.Play(SOUND_TAP);
    // Stored as the number 1 or 0, unlike the other switches; OnActivate reads it back through
    // WinnableDeals().
    m_context.settings.winnableDeals = m_winnableDeals.IsChecked() ? 1 : 0;
    return S_OK;
}
