#pragma once

#include "game/CLayout.h"
#include "screens/ScreenContext.h"
#include "ui/CButton.h"
#include "ui/CPage.h"
#include "ui/CTextView.h"

#include <cstddef>

// The options screen's layout page: the name and author of one entry of the
// layout catalogue above a small picture of its tiles, and two arrows that
// step through the catalogue. Browsing is choosing: the entry shown becomes
// the "Layout" setting, the layout of the next new game. The picture lies in
// the part of the page below the name and author, shrunk where it would not
// fit there; an entry that cannot be read says so in their place.
class CLayoutPage : public CPage {
public:
    // Font cells of the arrows.
    static constexpr char16_t PREVIOUS_ARROW = 16;
    static constexpr char16_t NEXT_ARROW = 17;

    explicit CLayoutPage(const ScreenContext& context) : m_context(context) {}

    HRESULT OnActivate() override;
    HRESULT OnDraw() override;
    // Up and Down step to the layout before or after, as the arrows do.
    HRESULT OnKey(std::uint32_t key) override;

    // One step; the arrows follow, whether the entry reached could be loaded
    // or not. S_FALSE at the end of the catalogue.
    HRESULT Previous();
    HRESULT Next();

    std::size_t GetCurrentIndex() const { return m_current; }
    const CLayout& GetLayout() const { return m_layout; }
    // The client pixel of the preview's corner, and the width of its cells
    // in pixels (ScaleX(12) unless the preview was shrunk to fit).
    std::int32_t GetOffsetX() const { return m_offsetX; }
    std::int32_t GetOffsetY() const { return m_offsetY; }
    std::int32_t GetCellWidth() const { return m_cellWidth; }
    CButton& GetPreviousButton() { return m_previous; }
    CButton& GetNextButton() { return m_next; }
    CTextView& GetDescription() { return m_description; }

private:
    HRESULT Build();
    HRESULT ShowCurrentEntry();
    // Where the preview goes and how large it is drawn.
    void PlacePreview();
    HRESULT UpdateButtons();
    HRESULT Step(std::size_t index);
    HRESULT OnPreviousClicked(CWidget*) { return Previous(); }
    HRESULT OnNextClicked(CWidget*) { return Next(); }

    const ScreenContext& m_context;
    bool m_built = false;
    CButton m_previous;
    CButton m_next;
    CLayout m_layout;
    std::size_t m_current = 0;
    std::int32_t m_offsetX = 0;
    std::int32_t m_offsetY = 0;
    std::int32_t m_cellWidth = 0;
    CTextView m_description;
};
