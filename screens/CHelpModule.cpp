/*
 * Shows two pages of read-only text in a paged view with a back button. CHelpModule creates the
 * view and the button and picks the opening page. Each page makes and fills its text views in
 * Build on its first activation, then places them from its current rectangle on every activation.
 */
#include "screens/CHelpModule.h"

#include "game/ISoundSink.h"
#include "screens/ScreenHandover.h"
#include "services/CGraphics.h"
#include "services/CLanguageManager.h"
#include "ui/Scale.h"
#include "ui/Text.h"

#include <algorithm>

namespace {

// A page is laid out before the paged view has its size; nothing gets a
// negative size meanwhile.
HRESULT Place(CControl& control, std::int32_t left, std::int32_t top, std::int32_t right,
              std::int32_t bottom) {
    return control.SetRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// Leaves the view visible but empty and without a size: the caller sets the text, and OnActivate
// places it.
HRESULT ShowView(CPage& page, CTextView& view, const ScreenContext& context, CGraphics::Font font) {
    RETURN_IF_FAILED(
        view.Create(Rect{}, context.graphics.GetImage(PIC_BUTTON_SMALL), context.graphics.GetFont(font)));
    RETURN_IF_FAILED(page.AddChild(&view));
    RETURN_IF_FAILED(view.SetAlphaPlane(true));
    return view.SetVisible(true);
}

} // namespace

// Gives two lines, the name and then the version, which is what the title height in OnActivate
// allows for.
CString CAboutPage::TitleText(const CLanguageManager& language) {
    return CString(u"Jadewick CE\n") + language.GetVariableText(LANG_VERSION) + u" " +
           CString::FromUtf8(JW_VERSION_TEXT) + u"\n";
}

CString CAboutPage::CreditsText(const CLanguageManager& language) {
    return language.GetVariableText(LANG_ABOUT_CREDITS) + u"\n";
}

HRESULT CAboutPage::Build() {
    RETURN_IF_FAILED(ShowView(*this, m_title, m_context, CGraphics::FONT_NORMAL));
    RETURN_IF_FAILED(ShowView(*this, m_credits, m_context, CGraphics::FONT_SMALL));
    RETURN_IF_FAILED(m_title.SetText(TitleText(m_context.language)));
    RETURN_IF_FAILED(m_credits.SetText(CreditsText(m_context.language)));
    m_title.SetTextFlags(TEXT_HCENTER);
    m_credits.SetTextFlags(TEXT_HCENTER);
    m_built = true;
    return S_OK;
}

HRESULT CAboutPage::OnActivate() {
    if (!m_built)
        RETURN_IF_FAILED(Build());
    const Rect& page = GetRect();
    const std::int32_t h =
        static_cast<std::int32_t>(FontHeight(m_context.graphics.GetFont(CGraphics::FONT_NORMAL)));
    const std::int32_t left = page.left + ScaleX(5), right = page.right - ScaleX(5);
    const std::int32_t top = page.top + ScaleY(5);
    // Two lines of the normal font plus 10 units to spare; a third line in TitleText would need
    // more.
    const std::int32_t titleHeight = 2 * h + ScaleY(10);
    HRESULT hr = Place(m_title, left, top, right, top + titleHeight);
    if (Failed(hr))
        return hr;
    const std::int32_t creditsTop = top + titleHeight + ScaleY(5);
    // The margins and the title height cancel out, so the credits end at the page's bottom edge,
    // give or take rounding in the scaling. On a page too short for the title the height goes
    // negative and Place makes it 0.
    return Place(m_credits, left, creditsTop, right, creditsTop + page.Height() - ScaleY(10) - titleHeight);
}

CString CHelpPage::HelpText(const CLanguageManager& language) {
    CString text = language.GetVariableText(LANG_HELP);
    const CString keys = language.GetVariableText(LANG_HELP_KEYS);
    // The blank line is added only between two texts, so a missing help text does not leave the
    // keys starting with empty lines.
    if (!keys.IsEmpty())
        text += (text.IsEmpty() ? CString() : CString(u"\n\n")) + keys;
    return text;
}

HRESULT CHelpPage::Build() {
    RETURN_IF_FAILED(ShowView(*this, m_help, m_context, CGraphics::FONT_SMALL));
    RETURN_IF_FAILED(m_help.SetText(HelpText(m_context.language)));
    m_built = true;
    return S_OK;
}

HRESULT CHelpPage::OnActivate() {
    if (!m_built)
        RETURN_IF_FAILED(Build());
    const Rect& page = GetRect();
    return Place(m_help, page.left + ScaleX(5), page.top + ScaleY(5), page.right - ScaleX(5),
                 page.bottom - ScaleY(5));
}

CHelpModule::CHelpModule(const ScreenContext& context)
    : CScreenModule(ID, context, PIC_BKG_HELP), m_about(Context()), m_helpPage(Context()) {}

CHelpModule::~CHelpModule() = default;

HRESULT CHelpModule::OnCreate() {
    // The order matters: the view opens on the first entry, so a single NextPage() below reaches
    // the help.
    const PageTitle pages[] = {{m_about, LANG_BTN_ABOUT}, {m_helpPage, LANG_BTN_HELP}};
    HRESULT hr = CreateBackButton(m_back);
    if (Succeeded(hr))
        hr = CreatePagedView(m_pages, pages);
    // Asked for from the game (F1): the help itself rather than About.
    if (Succeeded(hr) && Context().handover.helpPage)
        hr = m_pages.NextPage();
    // Cleared even when creation failed, so that the request counts for one visit and the next one
    // opens on About.
    Context().handover.helpPage = false;
    if (Failed(hr))
        return hr;
    return LoadBackground();
}

HRESULT CHelpModule::OnSize(std::int32_t width, std::int32_t height) {
    // The placing calls are given no size, so the base class has to take the new one first.
    RETURN_IF_FAILED(CScreenModule::OnSize(width, height));
    RETURN_IF_FAILED(PlacePagedView(m_pages));
    return PlaceBackButton(m_back);
}
