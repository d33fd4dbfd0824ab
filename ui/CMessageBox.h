#pragma once

#include "gfx/CBitmapFont.h"
#include "gfx/CImage.h"
#include "platform/CCountedPtr.h"
#include "platform/CString.h"
#include "ui/CBoxWidget.h"
#include "ui/CButton.h"

#include <array>
#include <vector>

// Events of a message box, fired on its own handler map with the box as sender.
enum MessageBoxEvent : std::uint32_t {
    EVT_YES = 0x1000,
    EVT_NO = 0x1001,
    EVT_OK = 0x1002,
    EVT_CANCEL = 0x1003,
};

// The labels of a message box's buttons; the language's texts where the owner
// has them.
struct MessageBoxLabels {
    CString yes = u"Yes";
    CString no = u"No";
    CString ok = u"Ok";
    CString cancel = u"Cancel";
};

// A small modal panel with a wrapped text and one or two buttons. While shown
// it holds the application's capture and focus, so the stylus reaches nothing
// else. It never hides itself: the owner's handler of the chosen event does.
//
//   box.Create(font, buttonPicture, CMessageBox::KIND_YES_NO);
//   box.SetRect(0, 0, ScaleX(180), ScaleY(100));
//   box.SetHandler(EVT_YES, this, &CMyModule::OnYes); ...
//   later: box.Center(); box.SetText(question); box.SetVisible(true);
class CMessageBox : public CBoxWidget {
public:
    enum Kind : std::uint32_t {
        KIND_OK = 0x100,
        KIND_YES_NO = 0x101,
        KIND_OK_CANCEL = 0x102,
    };

    using Labels = MessageBoxLabels;

    HRESULT Create(CBitmapFont* font, CImage* buttonPicture, std::uint32_t kind, const Labels& labels = {});
    // The names of the keys that answer (Enter the first button, Escape the
    // last of two), shown on the buttons in `font` while the keyboard is in
    // use: from the box's showing, or its first key, on.
    void SetKeyHints(CBitmapFont* font, const CString& enter, const CString& escape) {
        m_hintFont = font;
        m_enterName = enter;
        m_escapeName = escape;
    }
    // Wraps the text again; no repaint of its own (the box is normally hidden).
    HRESULT SetText(const CString& text);
    const CString& GetText() const { return m_text; }
    // Moves the box, keeping its size, to the middle of the logical screen.
    HRESULT Center();
    // A backing of its own behind the text, above the buttons, so that the text
    // reads over a light or translucent fill; the lines keep off its sides.
    // Alpha 0 (the default) draws none. Takes effect at the next SetText.
    void SetTextBacking(std::uint16_t colour, std::uint8_t alpha) {
        m_backingColour = colour;
        m_backingAlpha = alpha;
    }
    // The height that shows every line of the text above the buttons.
    std::int32_t FittingHeight() const;

    std::uint32_t GetKind() const { return m_kind; }
    const std::vector<CString>& GetLines() const { return m_lines; }
    CButton& GetYesButton() { return m_yesButton; }
    CButton& GetNoButton() { return m_noButton; }
    CButton& GetOkButton() { return m_okButton; }
    CButton& GetCancelButton() { return m_cancelButton; }

    HRESULT OnSize(std::int32_t width, std::int32_t height) override;
    HRESULT OnDraw() override;
    HRESULT OnShow(bool visible) override;
    // From the keyboard: Return chooses the first button, Escape the last.
    HRESULT OnKey(std::uint32_t key) override;

private:
    // The kind's buttons, left to right, with their labels and forwarders.
    struct Choice {
        CButton* button;
        const CString* label;
        HRESULT (CMessageBox::*forward)(CWidget*);
    };
    struct ChoiceList {
        std::array<Choice, 2> items{};
        std::size_t count = 0;
        const Choice* begin() const { return items.data(); }
        const Choice* end() const { return items.data() + count; }
    };
    ChoiceList Choices();
    HRESULT Wrap();
    HRESULT ShowKeyHints(bool show);
    // Where the lines go: inside the margins and above the buttons, never under them.
    Rect TextArea(std::int32_t width, std::int32_t height) const;
    // The lines' part of the text area: inside the backing's padding.
    Rect LinesArea(const Rect& textArea) const;
    std::int32_t ButtonHeight() const;
    bool HasButtons() const { return m_kind >= KIND_OK && m_kind <= KIND_OK_CANCEL; }
    HRESULT OnYesClicked(CWidget*) { return Fire(EVT_YES); }
    HRESULT OnNoClicked(CWidget*) { return Fire(EVT_NO); }
    HRESULT OnOkClicked(CWidget*) { return Fire(EVT_OK); }
    HRESULT OnCancelClicked(CWidget*) { return Fire(EVT_CANCEL); }

    std::uint32_t m_kind = KIND_OK;
    Labels m_labels;
    CCountedPtr<CBitmapFont> m_font;
    CCountedPtr<CBitmapFont> m_hintFont;
    CString m_enterName;
    CString m_escapeName;
    CCountedPtr<CImage> m_buttonPicture;
    CString m_text;
    std::vector<CString> m_lines;
    std::uint16_t m_backingColour = 0;
    std::uint8_t m_backingAlpha = 0;
    CButton m_yesButton;
    CButton m_noButton;
    CButton m_okButton;
    CButton m_cancelButton;
};
