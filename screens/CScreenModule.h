#pragma once

#include "platform/CString.h"
#include "screens/ScreenContext.h"
#include "ui/CBitmapFont.h"
#include "ui/CMessageBox.h"
#include "ui/CModule.h"

#include <cstdint>

// What every full-screen module shares: its services, a background picture
// drawn at the top-left corner, and the design lengths of its layout.
class CScreenModule : public CModule {
public:
    // The look of the screens' questions: a light yellow (red 31, green 30,
    // blue 19), mostly opaque, no frame.
    static constexpr std::uint16_t BOX_FILL = 32723;
    static constexpr std::uint8_t BOX_ALPHA = 192;

    CScreenModule(std::uint32_t id, const ScreenContext& context, std::uint32_t backgroundId);

    // Draws the background; the children are composed over it.
    HRESULT OnDraw() override;
    // Fetches the background again after the orientation changed, since the
    // picture held until then is the one drawn for the other orientation.
    HRESULT OnSize(std::int32_t width, std::int32_t height) override;

    const ScreenContext& Context() const { return m_context; }
    // The module counts as portrait when it is taller than wide.
    bool IsPortrait() const { return Height() > Width(); }

protected:
    // Takes a count on the background picture, dropping the one held before.
    HRESULT LoadBackground();
    CString Text(std::int32_t id) const;
    CBitmapFont* Font(bool small) const;
    // A tap's sound and command; their failures change nothing for the player.
    void Play(std::int32_t sound) const;
    void Post(std::uint32_t code) const;
    // A hidden Yes/No question of 180 x 100 with its text, attached last so
    // that it is composed over the other children.
    template <class Screen>
    HRESULT CreateQuestion(CMessageBox& box, std::int32_t textId, HRESULT (Screen::*yes)(CWidget*),
                           HRESULT (Screen::*no)(CWidget*)) {
        auto* screen = static_cast<Screen*>(this);
        HRESULT hr = MakeQuestion(box, textId);
        if (Succeeded(hr))
            hr = box.SetHandler(EVT_YES, screen, yes);
        if (Succeeded(hr))
            hr = box.SetHandler(EVT_NO, screen, no);
        return Failed(hr) ? hr : AddChild(&box);
    }

private:
    HRESULT MakeQuestion(CMessageBox& box, std::int32_t textId);

    ScreenContext m_context;
    std::uint32_t m_backgroundId;
    bool m_backgroundPortrait = false;
};
