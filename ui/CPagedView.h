#pragma once

#include "gfx/CBitmapFont.h"
#include "platform/CCountedPtr.h"
#include "ui/CButton.h"
#include "ui/CPage.h"
#include "ui/CWidget.h"

#include <vector>

// Shows one page at a time above a title strip, with arrows at the two ends of
// the strip to the previous and the next page. The pages are the screen's
// members; the view borrows them. The arrows get their places when the view's
// rectangle is set after Create (a screen's OnSize does that).
class CPagedView : public CWidget {
public:
    // Code units whose font cells hold the arrows.
    static constexpr char16_t PREVIOUS_ARROW = 16;
    static constexpr char16_t NEXT_ARROW = 17;
    static constexpr std::uint16_t STRIP_COLOUR = 0x7753;
    static constexpr std::int32_t STRIP_HEIGHT = 24; // design units

    HRESULT Create(const Rect& rect, CBitmapFont* font, CImage* buttonPicture);
    // Attaches a page created hidden; the first one is shown at once.
    HRESULT AddPage(CPage* page);

    // Nothing (S_FALSE) at the first or the last page.
    HRESULT PreviousPage();
    HRESULT NextPage();

    std::size_t GetPageCount() const { return m_pages.size(); }
    std::uint32_t GetCurrentIndex() const { return m_current; }
    CPage* GetCurrentPage() const { return m_current < m_pages.size() ? m_pages[m_current] : nullptr; }
    CButton& GetPreviousButton() { return m_prevButton; }
    CButton& GetNextButton() { return m_nextButton; }

    HRESULT OnSize(std::int32_t width, std::int32_t height) override;
    HRESULT OnDraw() override;
    // Left and Right do what the arrows do, after the page had the key.
    HRESULT OnKey(std::uint32_t key) override;

private:
    HRESULT ShowPage(CPage* page);
    HRESULT HidePage(CPage* page);
    HRESULT MoveTo(std::uint32_t index);
    HRESULT UpdateArrows();
    HRESULT OnPreviousClicked(CWidget*) {
        PlayTapSound();
        return PreviousPage();
    }
    HRESULT OnNextClicked(CWidget*) {
        PlayTapSound();
        return NextPage();
    }

    CCountedPtr<CBitmapFont> m_font;
    CButton m_prevButton;
    CButton m_nextButton;
    std::vector<CPage*> m_pages;
    std::uint32_t m_current = 0;
};
