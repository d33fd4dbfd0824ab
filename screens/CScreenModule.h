#pragma once

#include "gfx/CBitmapFont.h"
#include "platform/CString.h"
#include "screens/CStatusLine.h"
#include "screens/ScreenContext.h"
#include "ui/CButton.h"
#include "ui/CMessageBox.h"
#include "ui/CModule.h"
#include "ui/CPage.h"
#include "ui/CPagedView.h"

#include <cstdint>
#include <span>

// What every full-screen module shares: its services, a background picture
// drawn in the design frame, and the design lengths of its layout.
class CScreenModule : public CModule {
public:
    // The look of the screens' message boxes: a light yellow (red 31, green 30,
    // blue 19), mostly opaque, no frame; the light text on an opaque dark green
    // backing of its own, so that nothing beneath shows through the words.
    static constexpr std::uint16_t BOX_FILL = 32723;
    static constexpr std::uint8_t BOX_ALPHA = 192;
    static constexpr std::uint16_t BOX_TEXT_BACKING = 1155; // red 1, green 4, blue 3
    static constexpr std::uint8_t BOX_TEXT_BACKING_ALPHA = 255;
    static constexpr std::int32_t BOX_WIDTH = 180;
    static constexpr std::int32_t BOX_HEIGHT = 100;
    // The design's screen in units, upright: the short side across.
    static constexpr std::int32_t DESIGN_SHORT = 240;
    static constexpr std::int32_t DESIGN_LONG = 320;

    CScreenModule(std::uint32_t id, const ScreenContext& context, std::uint32_t backgroundId);

    // Draws the background; the children are composed over it.
    HRESULT OnDraw() override;
    // Fetches the background again after the orientation changed, since the
    // picture held until then is the one drawn for the other orientation.
    HRESULT OnSize(std::int32_t width, std::int32_t height) override;
    // The toolkit's own arrows tap like the screen's buttons.
    void PlayTapSound() override;
    // Escape does what the back button does, on a screen that has one; a box
    // that is up takes its keys first.
    HRESULT OnKey(std::uint32_t key) override;

    const ScreenContext& Context() const { return m_context; }
    // The module counts as portrait when it is taller than wide.
    bool IsPortrait() const { return Height() > Width(); }

    // The design's screen, 240 x 320 units upright or 320 x 240 lying, on a
    // screen of width x height pixels: centred, or at the top or left edge of
    // a screen too small for it. The screens around the game lay out in it and
    // draw their picture into it, so that on a screen of another shape panel,
    // art and controls stay together; on a screen of the design's size it is
    // the whole screen.
    static Rect DesignFrame(std::int32_t width, std::int32_t height);
    // The design's screen upright at a density (pixels per inch across and
    // down): a device screen must be as large either way up, turned or not.
    static void DesignFrameSize(std::int32_t dpiX, std::int32_t dpiY, std::int32_t& width,
                                std::int32_t& height);
    // The module's frame; its corner is the origin of the design positions.
    Rect Frame() const { return DesignFrame(Width(), Height()); }

    // Tells the player something over the screen: a message box with an OK
    // button, modal until OK hides it.
    HRESULT ShowNotice(const CString& text);
    CMessageBox& GetNotice() { return m_notice; }

protected:
    // Takes a count on the background picture, dropping the one held before.
    HRESULT LoadBackground();
    // Draws the background into the frame, and fills each margin beside it
    // from the picture's outermost column or row, evened out along it and
    // drawn out across the margin.
    HRESULT DrawBackground();
    CString Text(std::int32_t id) const;
    CBitmapFont* Font(bool small) const;
    // A tap's sound and command. A sound that cannot play changes nothing; a
    // command that cannot be posted is traced.
    void Play(std::int32_t sound) const;
    void Post(std::uint32_t code) const;
    // Makes a hidden message box of the screens' look and size; the caller
    // adds its handlers and text and attaches it last, to be drawn on top.
    HRESULT PrepareBox(CMessageBox& box, std::uint32_t kind);
    // Centres a box of the screens' size, grown upwards as far as its text
    // needs: the buttons stay where they always are.
    HRESULT PlaceBox(CMessageBox& box);

    // The "Menu" button, shown and attached: a tap plays the tap sound and
    // goes back to the main menu.
    HRESULT CreateBackButton(CButton& button);
    // At the frame's top left: above the content in portrait, beside it in
    // landscape.
    HRESULT PlaceBackButton(CButton& button);

    // The bar of the game screen and of the replay, at the top of the screen
    // with "StatusOnTop", else at the bottom: three buttons from the left, the
    // status line, and the last button at the right edge.
    template <class Screen> struct BarButton {
        CButton& button;
        std::uint32_t picture;
        HRESULT (Screen::*handler)(CWidget*);
    };
    static constexpr std::size_t BAR_BUTTONS = 4;
    // The buttons and the status line, shown and attached.
    template <class Screen>
    HRESULT CreateBar(std::span<const BarButton<Screen>, BAR_BUTTONS> buttons, CStatusLine& status) {
        for (const BarButton<Screen>& b : buttons) {
            RETURN_IF_FAILED(MakeBarButton(b.button, b.picture));
            RETURN_IF_FAILED(b.button.SetHandler(EVT_CLICKED, static_cast<Screen*>(this), b.handler));
            RETURN_IF_FAILED(AddChild(&b.button));
        }
        return MakeStatusLine(status);
    }
    HRESULT PlaceBar(std::span<CButton* const, BAR_BUTTONS> buttons, CStatusLine& status);

    struct PageTitle {
        CPage& page;
        std::int32_t titleId;
    };
    // A paged view of the pages, made here with their titles, in this order;
    // the first is the one shown.
    HRESULT CreatePagedView(CPagedView& view, std::span<const PageTitle> pages);
    // The content: 220 x 220 units at (10, 90) of the frame in portrait, (90, 10)
    // in landscape.
    HRESULT PlacePagedView(CPagedView& view);

private:
    HRESULT OnBackClicked(CWidget* sender);
    HRESULT MakeBarButton(CButton& button, std::uint32_t picture);
    HRESULT MakeStatusLine(CStatusLine& status);
    HRESULT OnNoticeOk(CWidget* sender);

    ScreenContext m_context;
    std::uint32_t m_backgroundId;
    bool m_backgroundPortrait = false;
    // Made and attached on its first use.
    CMessageBox m_notice;
    CButton* m_backButton = nullptr;
};
