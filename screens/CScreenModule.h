#pragma once

#include "gfx/CBitmapFont.h"
#include "platform/CString.h"
#include "screens/ScreenContext.h"
#include "ui/CButton.h"
#include "ui/CModule.h"
#include "ui/CPage.h"
#include "ui/CPagedView.h"

#include <cstdint>
#include <span>

// What every full-screen module shares: its services, a background picture
// drawn at the top-left corner, and the design lengths of its layout.
class CScreenModule : public CModule {
public:
    CScreenModule(std::uint32_t id, const ScreenContext& context, std::uint32_t backgroundId);

    // Draws the background; the children are composed over it.
    HRESULT OnDraw() override;
    // Fetches the background again after the orientation changed, since the
    // picture held until then is the one drawn for the other orientation.
    HRESULT OnSize(std::int32_t width, std::int32_t height) override;
    // The toolkit's own arrows tap like the screen's buttons.
    void PlayTapSound() override;

    const ScreenContext& Context() const { return m_context; }
    // The module counts as portrait when it is taller than wide.
    bool IsPortrait() const { return Height() > Width(); }

protected:
    // Takes a count on the background picture, dropping the one held before.
    HRESULT LoadBackground();
    // Clears the surface and draws the background over the whole of it.
    HRESULT DrawBackground();
    CString Text(std::int32_t id) const;
    CBitmapFont* Font(bool small) const;
    // A tap's sound and command. A sound that cannot play changes nothing; a
    // command that cannot be posted is traced.
    void Play(std::int32_t sound) const;
    void Post(std::uint32_t code) const;

    // The "Menu" button, shown and attached: a tap plays the tap sound and
    // goes back to the main menu.
    HRESULT CreateBackButton(CButton& button);
    // At the top left: above the content in portrait, beside it in landscape.
    HRESULT PlaceBackButton(CButton& button);

    struct PageTitle {
        CPage& page;
        std::int32_t titleId;
    };
    // A paged view of the pages, made here with their titles, in this order;
    // the first is the one shown.
    HRESULT CreatePagedView(CPagedView& view, std::span<const PageTitle> pages);
    // The content: 220 x 220 units at (10, 90) in portrait, (90, 10) in landscape.
    HRESULT PlacePagedView(CPagedView& view);

private:
    HRESULT OnBackClicked(CWidget* sender);

    ScreenContext m_context;
    std::uint32_t m_backgroundId;
    bool m_backgroundPortrait = false;
};
