#pragma once

#include "content/CTileSetEntry.h"
#include "screens/CTileSetReader.h"
#include "screens/ScreenContext.h"
#include "ui/CButton.h"
#include "ui/CPage.h"

#include <cstddef>
#include <memory>
#include <vector>

// The options screen's tile-set page: three rows of the packages that can be
// shown, each with its name, author and one tile of either orientation, the
// current set opaque and the others faint. A tap on a row picks that set;
// the screen loads it when it closes. The list is read from the packages
// whenever the page is shown, on a worker, row by row as they come, and let
// go when it is left.
class CTileSetPage : public CPage {
public:
    // Font cells of the arrows.
    static constexpr char16_t UP_ARROW = 18;
    static constexpr char16_t DOWN_ARROW = 19;
    static constexpr std::size_t VISIBLE_ROWS = 3;
    static constexpr std::int32_t ROW_HEIGHT = 50; // design units
    static constexpr std::uint8_t CURRENT_ALPHA = 255;
    static constexpr std::uint8_t OTHER_ALPHA = 64;
    // The chosen row stands in a gold frame, since dimmed tiles alone do not
    // tell it at a glance.
    static constexpr std::uint16_t CHOSEN_FRAME = 0x6ECB; // red 27, green 22, blue 11
    static constexpr std::uint8_t CHOSEN_FILL_ALPHA = 40;

    // Where a row draws, in pixels of the page from the row's top: the two
    // tiles beside each other, each with its face, then the name above the
    // author, and round them the chosen set's frame; none touches another.
    struct RowLayout {
        Rect uprightTile, uprightFace; // the landscape screen's tile, standing
        Rect lyingTile, lyingFace;     // the portrait screen's, on its side
        Rect name, author;
        Rect frame;
    };
    // The previews at the sizes the list's entries have; the page is `width`
    // pixels wide.
    static RowLayout LayOutRow(std::int32_t width);

    explicit CTileSetPage(const ScreenContext& context) : m_context(context) {}

    HRESULT OnActivate() override;
    HRESULT OnDeactivate() override;
    HRESULT OnDraw() override;
    HRESULT OnLButtonUp(std::int32_t x, std::int32_t y) override;
    // A row a notch, as far as the arrows go, and silent: a wheel is not a tap.
    HRESULT OnMouseWheel(std::int32_t x, std::int32_t y, std::int32_t notches) override;
    // Up and Down choose the set above or below the chosen one, as a tap on
    // its row would, and bring its row into view.
    HRESULT OnKey(std::uint32_t key) override;

    HRESULT ScrollUp();
    HRESULT ScrollDown();
    // The worker has rows for the list, or has looked at every package.
    HRESULT OnEntriesRead();
    // Waits for the worker to look at every package and lists them (tests).
    HRESULT WaitForEntries();
    // The packages are still being read.
    bool IsReading() const { return m_reader.IsStarted() && !m_readThrough; }

    // Set once the player picked a set here.
    bool IsChanged() const { return m_changed; }
    // The name the list shows for a package, or its file name when it shows none.
    CString NameOf(const CString& package) const;
    std::size_t GetFirstRow() const { return m_first; }
    std::size_t GetEntryCount() const { return m_entries.size(); }
    const CTileSetEntry& GetEntry(std::size_t index) const { return *m_entries[index]; }
    CButton& GetUpButton() { return m_up; }
    CButton& GetDownButton() { return m_down; }

private:
    HRESULT Build();
    void PlaceCurrentRow();
    HRESULT UpdateButtons();
    HRESULT DrawEntry(CTileSetEntry& entry, std::int32_t top);
    HRESULT OnUpClicked(CWidget*) { return ScrollUp(); }
    HRESULT OnDownClicked(CWidget*) { return ScrollDown(); }

    const ScreenContext& m_context;
    bool m_built = false;
    CButton m_up;
    CButton m_down;
    std::size_t m_first = 0;
    std::vector<std::unique_ptr<CTileSetEntry>> m_entries;
    bool m_changed = false;
    CTileSetReader m_reader{m_context.commands};
    bool m_readThrough = false;
    // The current set's row has been brought into view.
    bool m_placed = false;
};
