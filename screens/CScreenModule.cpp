#include "screens/CScreenModule.h"

#include "game/ISoundSink.h"
#include "gfx/Blit.h"
#include "gfx/Primitives.h"
#include "platform/Trace.h"
#include "services/CGraphics.h"
#include "services/CLanguageManager.h"
#include "ui/CCommand.h"
#include "ui/Scale.h"

#include <algorithm>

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

HRESULT CScreenModule::DrawBackground() {
    CSurface& surface = GetSurface();
    const Rect client = GetClientRect();
    // Whatever the picture does not cover stays black rather than stale.
    (void)Clear(surface, client);
    CImage* picture = GetBackground();
    if (!picture || !picture->IsLoaded())
        return S_OK;
    // The graphics manager sizes backgrounds to the screen; a decoded picture of
    // another size is stretched over it, a compressed one drawn at its own size.
    const Rect source{0, 0, picture->width, picture->height};
    const Rect& target = picture->state == IMAGE_DECODED ? client : source;
    const HRESULT hr = Blt(picture, &surface, &target, &source);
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
    return AddChild(&button);
}

HRESULT CScreenModule::PlaceBackButton(CButton& button) {
    return button.SetRect(ScaleX(10), ScaleY(IsPortrait() ? 60 : 10), ScaleX(70), ScaleY(20));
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
    return view.SetRect(ScaleX(portrait ? 10 : 90), ScaleY(portrait ? 90 : 10), ScaleX(220), ScaleY(220));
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
    RETURN_IF_FAILED(box.Create(Font(false), m_context.graphics.GetImage(PIC_BUTTON), kind));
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
