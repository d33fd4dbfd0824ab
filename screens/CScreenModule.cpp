#include "screens/CScreenModule.h"

#include "game/ISoundSink.h"
#include "gfx/Blit.h"
#include "gfx/Primitives.h"
#include "platform/Keys.h"
#include "platform/Trace.h"
#include "services/CGraphics.h"
#include "services/CLanguageManager.h"
#include "ui/CCommand.h"
#include "ui/Scale.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// How far along the picture's edge a margin's colours are averaged, in
// units: a lattice period of the pictures and more.
constexpr std::int32_t MARGIN_REACH = 12;
// A 4 x 4 ordered dither in sixteenths of a colour step: the averaged shading
// falls between the steps of 16-bit colour, and flat bands would show them.
constexpr std::int32_t DITHER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Fills a margin beside the frame from the picture's edge next to it (a
// column for a margin left or right, which also covers the corners, else a
// row). Each line across the margin takes the colour of the edge pixel it
// continues, averaged with those within reach along the edge: the ground's
// shading runs on to the screen's edge, while the fine lattice drawn over it,
// which drawn out would streak, is evened out.
HRESULT FillMargin(CSurface& surface, const CPixelBuffer& picture, const Rect& margin, const Rect& frame,
                   bool column, std::int32_t reach) {
    if (!surface.IsActive())
        return S_FALSE;
    CPixelBuffer& target = surface.Buffer();
    const Rect area =
        Intersect(Intersect(margin, surface.GetClip()), {0, 0, target.Width(), target.Height()});
    if (area.IsEmpty())
        return S_OK;
    const std::int32_t length = column ? picture.Height() : picture.Width();
    const std::int32_t edge = column ? (margin.right <= frame.left ? 0 : picture.Width() - 1)
                                     : (margin.bottom <= frame.top ? 0 : picture.Height() - 1);
    // Running sums of the three channels along the edge.
    std::unique_ptr<std::int32_t[]> sums(new (std::nothrow) std::int32_t[3 * (std::size_t(length) + 1)]);
    if (!sums)
        return E_OUTOFMEMORY;
    sums[0] = sums[1] = sums[2] = 0;
    const std::uint16_t* pixels = picture.Pixels();
    for (std::int32_t i = 0; i < length; ++i) {
        const std::uint16_t p = pixels[column ? std::int64_t(i) * picture.Width() + edge
                                              : std::int64_t(edge) * picture.Width() + i];
        const std::int32_t channel[] = {(p >> 10) & 31, (p >> 5) & 31, p & 31};
        for (int c = 0; c < 3; ++c)
            sums[3 * (i + 1) + c] = sums[3 * i + c] + channel[c];
    }
    // The mean of each channel at a line across the margin, in sixteenths.
    const std::int32_t start = column ? frame.top : frame.left,
                       span = column ? frame.Height() : frame.Width();
    const auto meansAt = [&](std::int32_t line, std::int32_t(&mean)[3]) {
        const std::int32_t at =
            std::clamp(static_cast<std::int32_t>(std::int64_t(line - start) * length / span), 0, length - 1);
        const std::int32_t lo = std::max(0, at - reach), hi = std::min(length, at + reach + 1), n = hi - lo;
        for (int c = 0; c < 3; ++c)
            mean[c] = (16 * (sums[3 * hi + c] - sums[3 * lo + c]) + n / 2) / n;
    };
    std::int32_t mean[3] = {};
    for (std::int32_t y = area.top; y < area.bottom; ++y) {
        std::uint16_t* row = target.Pixels() + std::int64_t(y) * target.Width();
        std::uint8_t* alpha =
            target.HasAlpha() && target.Alpha() ? target.Alpha() + std::int64_t(y) * target.Width() : nullptr;
        if (column)
            meansAt(y, mean);
        for (std::int32_t x = area.left; x < area.right; ++x) {
            if (!column)
                meansAt(x, mean);
            const std::int32_t d = DITHER[y & 3][x & 3];
            std::uint16_t colour = 0;
            for (int c = 0; c < 3; ++c)
                colour = static_cast<std::uint16_t>(colour << 5 | std::min(31, (mean[c] + d) >> 4));
            row[x] = colour;
            if (alpha)
                alpha[x] = 255;
        }
    }
    surface.AddUpdate(area);
    return S_OK;
}

} // namespace

CScreenModule::CScreenModule(std::uint32_t id, const ScreenContext& context, std::uint32_t backgroundId)
    : CModule(id), m_context(context), m_backgroundId(backgroundId) {}

HRESULT CScreenModule::LoadBackground() {
    SetBackground(m_context.graphics.GetImage(m_backgroundId));
    m_backgroundPortrait = m_context.graphics.IsPortrait();
    return S_OK;
}

HRESULT CScreenModule::OnSize(std::int32_t, std::int32_t) {
    if (!GetBackground() || m_backgroundPortrait == m_context.graphics.IsPortrait())
        return S_OK;
    // Only an unreferenced picture is unloaded, and only an unloaded one is
    // read again from the file of the current orientation.
    SetBackground(nullptr);
    const HRESULT hr = m_context.graphics.ReleaseUnused();
    return Failed(hr) ? hr : LoadBackground();
}

HRESULT CScreenModule::OnDraw() {
    return DrawBackground();
}

void CScreenModule::DesignFrameSize(std::int32_t dpiX, std::int32_t dpiY, std::int32_t& width,
                                    std::int32_t& height) {
    // ScaleX and ScaleY at densities not yet in force.
    width = (DESIGN_SHORT * dpiX + 48) / 96;
    height = (DESIGN_LONG * dpiY + 48) / 96;
}

Rect CScreenModule::DesignFrame(std::int32_t width, std::int32_t height) {
    const bool portrait = height > width;
    const std::int32_t w = ScaleX(portrait ? DESIGN_SHORT : DESIGN_LONG);
    const std::int32_t h = ScaleY(portrait ? DESIGN_LONG : DESIGN_SHORT);
    const std::int32_t left = std::max(0, (width - w) / 2), top = std::max(0, (height - h) / 2);
    return {left, top, left + w, top + h};
}

HRESULT CScreenModule::DrawBackground() {
    CSurface& surface = GetSurface();
    const Rect client = GetClientRect();
    // Whatever the picture does not cover stays black rather than stale.
    (void)Clear(surface, client);
    CImage* picture = GetBackground();
    if (!picture || !picture->IsLoaded())
        return S_OK;
    const Rect source{0, 0, picture->width, picture->height};
    // The graphics manager keeps a background compressed only where it is as
    // large as the frame and the frame is the whole screen: drawn at its own size.
    if (picture->state != IMAGE_DECODED) {
        const HRESULT hr = Blt(picture, &surface, &source, &source);
        return Failed(hr) ? hr : S_OK;
    }
    const Rect frame = Frame();
    HRESULT hr = Blt(picture, &surface, &frame, &source);
    const CPixelBuffer* pixels = picture->Pixels();
    // An inactive surface takes nothing more (Blt said so once).
    if (hr != S_OK || !pixels || pixels->Count() == 0)
        return Failed(hr) ? hr : S_OK;
    // Each margin continues the ground beside it: no black bar, and no
    // ornament of the picture shown twice.
    const Rect margins[] = {{client.left, client.top, frame.left, client.bottom},
                            {frame.right, client.top, client.right, client.bottom},
                            {frame.left, client.top, frame.right, frame.top},
                            {frame.left, frame.bottom, frame.right, client.bottom}};
    for (int i = 0; i < 4 && Succeeded(hr); ++i)
        if (!margins[i].IsEmpty())
            hr = FillMargin(surface, *pixels, margins[i], frame, i < 2,
                            i < 2 ? ScaleY(MARGIN_REACH) : ScaleX(MARGIN_REACH));
    return Failed(hr) ? hr : S_OK;
}

CString CScreenModule::Text(std::int32_t id) const {
    return m_context.language.GetVariableText(id);
}

CBitmapFont* CScreenModule::Font(bool small) const {
    return m_context.graphics.GetFont(small ? CGraphics::FONT_SMALL : CGraphics::FONT_NORMAL);
}

void CScreenModule::Play(std::int32_t sound) const {
    (void)m_context.sound.Play(sound);
}

void CScreenModule::PlayTapSound() {
    Play(SOUND_TAP);
}

void CScreenModule::Post(std::uint32_t code) const {
    const HRESULT hr = m_context.commands.PostCommand(code);
    if (Failed(hr))
        Trace(u"Error: CScreenModule::Post: command %d was not posted (0x%08X)\n", code,
              static_cast<std::uint32_t>(hr));
}

HRESULT CScreenModule::CreateBackButton(CButton& button) {
    RETURN_IF_FAILED(button.Create(Text(LANG_BTN_BACK_MENU), Rect{},
                                   m_context.graphics.GetImage(PIC_BUTTON_MENU), Font(false)));
    RETURN_IF_FAILED(button.SetHandler(EVT_CLICKED, this, &CScreenModule::OnBackClicked));
    RETURN_IF_FAILED(button.SetVisible(true));
    RETURN_IF_FAILED(AddChild(&button));
    m_backButton = &button;
    return S_OK;
}

HRESULT CScreenModule::PlaceBackButton(CButton& button) {
    const Rect frame = Frame();
    return button.SetRect(frame.left + ScaleX(10), frame.top + ScaleY(IsPortrait() ? 60 : 10), ScaleX(70),
                          ScaleY(20));
}

HRESULT CScreenModule::OnKey(std::uint32_t key) {
    const HRESULT routed = CModule::OnKey(key);
    if (Failed(routed) || routed == S_OK)
        return routed;
    return m_backButton ? ClickBoundButton(key, {{VK_ESCAPE, *m_backButton}}) : S_FALSE;
}

HRESULT CScreenModule::OnBackClicked(CWidget*) {
    Play(SOUND_TAP);
    Post(CMD_MAIN_MENU);
    return S_OK;
}

HRESULT CScreenModule::CreatePagedView(CPagedView& view, std::span<const PageTitle> pages) {
    // The page arrows have a skin of their own, made for the 24-unit title strip.
    RETURN_IF_FAILED(view.Create(Rect{}, Font(false), m_context.graphics.GetImage(PIC_BUTTON_PAGE)));
    RETURN_IF_FAILED(view.SetVisible(true));
    RETURN_IF_FAILED(view.SetAlphaPlane(true));
    HRESULT hr = AddChild(&view);
    for (const PageTitle& p : pages) {
        RETURN_IF_FAILED(hr);
        RETURN_IF_FAILED(p.page.Create(Rect{}, Text(p.titleId)));
        RETURN_IF_FAILED(p.page.SetAlphaPlane(true));
        hr = view.AddPage(&p.page);
    }
    return hr;
}

HRESULT CScreenModule::PlacePagedView(CPagedView& view) {
    // The paged view places and activates its page again itself.
    const bool portrait = IsPortrait();
    const Rect frame = Frame();
    return view.SetRect(frame.left + ScaleX(portrait ? 10 : 90), frame.top + ScaleY(portrait ? 90 : 10),
                        ScaleX(220), ScaleY(220));
}

HRESULT CScreenModule::MakeBarButton(CButton& button, std::uint32_t picture) {
    HRESULT hr = button.Create(CString(), Rect{}, m_context.graphics.GetImage(picture), Font(false));
    return Failed(hr) ? hr : button.SetVisible(true);
}

HRESULT CScreenModule::MakeStatusLine(CStatusLine& status) {
    RETURN_IF_FAILED(status.Create(Font(false)));
    RETURN_IF_FAILED(status.SetAlphaPlane(true));
    RETURN_IF_FAILED(status.SetVisible(true));
    return AddChild(&status);
}

HRESULT CScreenModule::PlaceBar(std::span<CButton* const, BAR_BUTTONS> buttons, CStatusLine& status) {
    const std::int32_t width = Width(), barH = ScaleY(16), button = ScaleX(16);
    const std::int32_t bar = m_context.settings.statusOnTop ? 0 : Height() - barH;
    for (std::size_t i = 0; i + 1 < BAR_BUTTONS; ++i)
        RETURN_IF_FAILED(buttons[i]->SetRect(ScaleX(16 * static_cast<std::int32_t>(i)), bar, button, barH));
    RETURN_IF_FAILED(status.SetRect(ScaleX(48), bar, std::max(0, width - ScaleX(64)), barH));
    return buttons[BAR_BUTTONS - 1]->SetRect(width - ScaleX(16), bar, button, barH);
}

HRESULT CScreenModule::PrepareBox(CMessageBox& box, std::uint32_t kind) {
    const CLanguageManager& language = m_context.language;
    CMessageBox::Labels labels;
    labels.yes = language.GetVariableText(LANG_BTN_YES);
    labels.no = language.GetVariableText(LANG_BTN_NO);
    labels.ok = language.GetVariableText(LANG_BTN_OK);
    // The handheld's own text, which had no screen: English where a file lacks it.
    labels.cancel = language.GetVariableText(LANG_BTN_CANCEL, u"Cancel");
    RETURN_IF_FAILED(box.Create(Font(false), m_context.graphics.GetImage(PIC_BUTTON), kind, labels));
    box.SetKeyHints(Font(true), language.GetVariableText(LANG_KEY_ENTER),
                    language.GetVariableText(LANG_KEY_ESCAPE));
    RETURN_IF_FAILED(box.SetRect(0, 0, ScaleX(BOX_WIDTH), ScaleY(BOX_HEIGHT)));
    box.SetFill(BOX_FILL, BOX_ALPHA);
    box.SetBorder(0, BOX_ALPHA);
    box.SetTextBacking(BOX_TEXT_BACKING, BOX_TEXT_BACKING_ALPHA);
    RETURN_IF_FAILED(box.SetVisible(false));
    return box.SetAlphaPlane(true);
}

HRESULT CScreenModule::PlaceBox(CMessageBox& box) {
    const std::int32_t width = ScaleX(BOX_WIDTH), height = ScaleY(BOX_HEIGHT);
    HRESULT hr = box.SetRect(0, 0, width, height);
    if (Succeeded(hr))
        hr = box.Center();
    const std::int32_t needed = box.FittingHeight();
    if (Failed(hr) || needed <= height)
        return hr;
    // Beyond the top of the screen the lines that do not fit are left out.
    const Rect centred = box.GetRect();
    const std::int32_t top = std::max(centred.bottom - needed, 0);
    return box.SetRect(centred.left, top, width, centred.bottom - top);
}

HRESULT CScreenModule::ShowNotice(const CString& text) {
    if (!m_notice.GetParent()) {
        RETURN_IF_FAILED(PrepareBox(m_notice, CMessageBox::KIND_OK));
        RETURN_IF_FAILED(m_notice.SetHandler(EVT_OK, this, &CScreenModule::OnNoticeOk));
        RETURN_IF_FAILED(AddChild(&m_notice));
    }
    RETURN_IF_FAILED(m_notice.SetText(text));
    RETURN_IF_FAILED(PlaceBox(m_notice));
    return m_notice.SetVisible(true);
}

HRESULT CScreenModule::OnNoticeOk(CWidget*) {
    Play(SOUND_TAP);
    return m_notice.SetVisible(false);
}
