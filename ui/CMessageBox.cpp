/*
 * Shows a wrapped text above one or two buttons and reports the answer as an event of the box.
 * Choices maps m_kind to the buttons in use; creation, layout, showing and key handling all go
 * through that list, so they agree on which button is first and last. A click and an answering key
 * end in the same forwarder, which fires the event. Wrap depends on the box's width and backing,
 * and its result in m_lines feeds both OnDraw and FittingHeight, so settle those two before asking
 * for a height.
 */
#include "ui/CMessageBox.h"

#include "gfx/Primitives.h"
#include "platform/Keys.h"
#include "ui/CApplication.h"
#include "ui/Scale.h"
#include "ui/Text.h"

#include <algorithm>

namespace {

// Margins in pixels, not scaled.
constexpr std::int32_t BUTTON_MARGIN = 10;
constexpr std::int32_t BUTTON_GAP = 5;
constexpr std::int32_t TEXT_MARGIN = 4;
// Inside a backing the lines keep this much (design units) off its sides, and
// a little less off its top and bottom, where the font's cells leave room.
constexpr std::int32_t BACKING_PADDING = 4;
constexpr std::int32_t BACKING_PADDING_Y = 2;

} // namespace

// The entries point at this box's own buttons and labels, so a list is good only while the box
// lives. An unknown kind gives an empty list, and the box then has no buttons.
CMessageBox::ChoiceList CMessageBox::Choices() {
    const Choice yes{&m_yesButton, &m_labels.yes, &CMessageBox::OnYesClicked};
    const Choice no{&m_noButton, &m_labels.no, &CMessageBox::OnNoClicked};
    const Choice ok{&m_okButton, &m_labels.ok, &CMessageBox::OnOkClicked};
    const Choice cancel{&m_cancelButton, &m_labels.cancel, &CMessageBox::OnCancelClicked};
    switch (m_kind) {
    case KIND_OK:
        return {{ok, {}}, 1};
    case KIND_YES_NO:
        return {{yes, no}, 2};
    case KIND_OK_CANCEL:
        return {{ok, cancel}, 2};
    default:
        return {};
    }
}

HRESULT CMessageBox::Create(CBitmapFont* font, CImage* buttonPicture, std::uint32_t kind,
                            const Labels& labels) {
    m_font = font;
    m_buttonPicture = buttonPicture;
    // Choices reads m_kind and points at m_labels, so both are stored before the loop.
    m_kind = kind;
    m_labels = labels;
    for (const Choice& c : Choices()) {
        RETURN_IF_FAILED(c.button->Create(*c.label, {}, buttonPicture, font));
        RETURN_IF_FAILED(c.button->SetHandler(EVT_CLICKED, this, c.forward));
        RETURN_IF_FAILED(AddChild(c.button));
    }
    SetFill(0, 0);
    return CWidget::Create({});
}

HRESULT CMessageBox::SetText(const CString& text) {
    m_text = text;
    const HRESULT hr = Wrap();
    return Failed(hr) ? hr : S_OK;
}

HRESULT CMessageBox::Wrap() {
    if (!m_font)
        return S_FALSE;
    // The 10 pixels exceed the two text margins (8) by 2, so a full line keeps a little room: at
    // width 180 without a backing the text wraps at 170 and is drawn into 172.
    const std::int32_t padding = m_backingAlpha != 0 ? 2 * ScaleX(BACKING_PADDING) : 0;
    return WrapText(m_text, m_font.Get(), static_cast<std::uint32_t>(std::max(Width() - 10 - padding, 0)),
                    m_lines);
}

HRESULT CMessageBox::Center() {
    CApplication* app = CApplication::GetApp();
    if (!app || !app->GetDisplay())
        return E_FAIL;
    Rect screen;
    const HRESULT hr = app->GetDisplay()->GetLogicalRect(screen);
    if (Failed(hr))
        return hr;
    const std::int32_t w = Width(), h = Height();
    return SetRect((screen.Width() - w) / 2, (screen.Height() - h) / 2, w, h);
}

std::int32_t CMessageBox::ButtonHeight() const {
    return m_buttonPicture ? m_buttonPicture->height : 0;
}

// For a 180 x 100 box with buttons 16 high the bottom is 100 - 16 - 20 = 64. In a box too low for
// its buttons the area becomes empty rather than inverted.
Rect CMessageBox::TextArea(std::int32_t width, std::int32_t height) const {
    const std::int32_t bottom =
        !HasButtons() ? height - TEXT_MARGIN : height - ButtonHeight() - 2 * BUTTON_MARGIN;
    return {TEXT_MARGIN, TEXT_MARGIN, width - TEXT_MARGIN, std::max(bottom, TEXT_MARGIN)};
}

Rect CMessageBox::LinesArea(const Rect& textArea) const {
    if (m_backingAlpha == 0)
        return textArea;
    const std::int32_t px = ScaleX(BACKING_PADDING), py = ScaleY(BACKING_PADDING_Y);
    return {textArea.left + px, textArea.top + py, std::max(textArea.right - px, textArea.left + px),
            std::max(textArea.bottom - py, textArea.top + py)};
}

// Reverses the sums of TextArea and LinesArea. Four 12-pixel lines over buttons 16 high, without a
// backing, need 4 + 48 + 16 + 20 = 88. The line count comes from the last Wrap, so the width must
// be set first.
std::int32_t CMessageBox::FittingHeight() const {
    const auto lines = static_cast<std::int32_t>(m_lines.size());
    const auto lh = static_cast<std::int32_t>(FontHeight(m_font.Get()));
    const std::int32_t below = !HasButtons() ? TEXT_MARGIN : ButtonHeight() + 2 * BUTTON_MARGIN;
    const std::int32_t padding = m_backingAlpha != 0 ? 2 * ScaleY(BACKING_PADDING_Y) : 0;
    return TEXT_MARGIN + padding + lines * lh + below;
}

// The buttons lie in the same coordinates as the box, so its rectangle is read instead of the size
// passed in.
HRESULT CMessageBox::OnSize(std::int32_t, std::int32_t) {
    const Rect& r = GetRect();
    const std::int32_t bh = ButtonHeight();
    const std::int32_t y = r.bottom - bh - BUTTON_MARGIN;
    const ChoiceList choices = Choices();
    if (choices.count == 1) {
        // One button, a third of the inner width, in the middle.
        const std::int32_t w3 = (r.Width() - 2 * BUTTON_MARGIN) / 3;
        RETURN_IF_FAILED(choices.items[0].button->SetRect(r.left + BUTTON_MARGIN + w3, y, w3, bh));
    } else if (choices.count == 2) {
        // For a width of 180 each button is 75 wide: the first covers 10 to 85, the second starts
        // at 90 + 5 = 95 and ends at 170, which leaves 10 at both edges and between them.
        const std::int32_t w2 = (r.Width() - 3 * BUTTON_MARGIN) / 2;
        RETURN_IF_FAILED(choices.items[0].button->SetRect(r.left + BUTTON_MARGIN, y, w2, bh));
        RETURN_IF_FAILED(choices.items[1].button->SetRect(r.left + r.Width() / 2 + BUTTON_GAP, y, w2, bh));
    }
    RETURN_IF_FAILED(Wrap());
    return S_OK;
}

HRESULT CMessageBox::OnDraw() {
    CSurface& surface = GetSurface();
    const Rect client = GetClientRect();
    const std::int32_t w = client.right, h = client.bottom;
    PaintBox(surface, client);
    const Rect backing = TextArea(w, h);
    if (m_backingAlpha != 0 && !backing.IsEmpty())
        (void)FillRect(surface, backing, m_backingColour, m_backingAlpha);
    const Rect textBox = LinesArea(backing);
    const auto lh = static_cast<std::int32_t>(FontHeight(m_font.Get()));
    // Whole lines only, so that none runs under the buttons; a font without
    // lines shows none (and is not divided by).
    const std::size_t n =
        lh > 0 ? std::min<std::size_t>(m_lines.size(), std::max(textBox.Height(), 0) / lh) : 0;
    Rect line{textBox.left, textBox.top, textBox.right, textBox.top + lh};
    for (std::size_t i = 0; i < n; ++i) {
        (void)DrawText(surface, m_lines[i], line, m_font.Get(), TEXT_HCENTER);
        line = line.Offset(0, lh);
    }
    return S_OK;
}

HRESULT CMessageBox::OnShow(bool visible) {
    CApplication* app = CApplication::GetApp();
    RETURN_IF_FAILED(ShowKeyHints(visible && app && app->IsKeyboardInUse()));
    for (const Choice& choice : Choices()) {
        const HRESULT hr = choice.button->SetVisible(visible);
        if (Failed(hr))
            return hr;
    }
    if (!app)
        return S_OK;
    // This comes last: if a button fails to show, the box returns before it becomes the modal
    // control.
    return visible ? app->SetModalControl(this) : app->ClearModalControl();
}

HRESULT CMessageBox::ShowKeyHints(bool show) {
    // One button alone answers every key: it needs no hint.
    const ChoiceList choices = Choices();
    if (choices.count < 2)
        return S_OK;
    RETURN_IF_FAILED(choices.items[0].button->SetKeyHint(show ? m_enterName : CString(), m_hintFont.Get()));
    return choices.items[1].button->SetKeyHint(show ? m_escapeName : CString(), m_hintFont.Get());
}

HRESULT CMessageBox::OnKey(std::uint32_t key) {
    const ChoiceList choices = Choices();
    if (choices.count == 0 || IsVisible() != S_OK)
        return S_FALSE;
    // A key while the box is up: from now on the buttons name theirs.
    RETURN_IF_FAILED(ShowKeyHints(true));
    if (KeyModifiers(key) != 0)
        return S_FALSE;
    const std::uint32_t code = KeyCode(key);
    if (code != VK_RETURN && code != VK_ESCAPE)
        return S_FALSE;
    // With one button, count - 1 is 0, so Return and Escape both choose it.
    const Choice& choice = code == VK_RETURN ? choices.items[0] : choices.items[choices.count - 1];
    const HRESULT hr = (this->*choice.forward)(choice.button);
    // S_FALSE from here means that the key was not taken, so an S_FALSE from the forwarder is
    // turned into S_OK.
    return Failed(hr) ? hr : S_OK;
}
