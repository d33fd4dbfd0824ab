#include "screens/CScreenModule.h"

#include "gfx/Blit.h"
#include "gfx/CGraphics.h"
#include "gfx/Primitives.h"
#include "services/CLanguageManager.h"
#include "services/ISoundSink.h"
#include "ui/Scale.h"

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
    m_context.graphics.ReleaseUnused();
    return LoadBackground();
}

HRESULT CScreenModule::OnDraw() {
    CSurface& surface = GetSurface();
    // Whatever the picture does not cover stays black rather than stale.
    Clear(surface, GetClientRect());
    CImage* picture = GetBackground();
    if (!picture || !picture->IsLoaded())
        return S_OK;
    const Rect area{0, 0, picture->width, picture->height};
    const HRESULT hr = Blt(picture, &surface, &area, &area);
    return Failed(hr) ? hr : S_OK;
}

CString CScreenModule::Text(std::int32_t id) const {
    return m_context.language.GetVariableText(id);
}

CBitmapFont* CScreenModule::Font(bool small) const {
    return m_context.graphics.GetFont(small ? CGraphics::FONT_SMALL : CGraphics::FONT_NORMAL);
}

void CScreenModule::Play(std::int32_t sound) const {
    m_context.sound.Play(sound);
}

void CScreenModule::Post(std::uint32_t code) const {
    m_context.commands.PostCommand(code);
}

HRESULT CScreenModule::MakeQuestion(CMessageBox& box, std::int32_t textId) {
    HRESULT hr = box.Create(Font(false), m_context.graphics.GetImage(PIC_BUTTON), CMessageBox::KIND_YES_NO);
    if (Succeeded(hr))
        hr = box.SetRect(0, 0, ScaleX(180), ScaleY(100));
    if (Failed(hr))
        return hr;
    box.SetFill(BOX_FILL, BOX_ALPHA);
    box.SetBorder(0, BOX_ALPHA);
    hr = box.SetText(Text(textId));
    if (Succeeded(hr))
        hr = box.SetVisible(false);
    if (Succeeded(hr))
        hr = box.SetAlphaPlane(true);
    return Failed(hr) ? hr : S_OK;
}
