#pragma once

#include "gfx/CBitmapFont.h"
#include "platform/CString.h"
#include "screens/ScreenContext.h"
#include "ui/CModule.h"

#include <cstdint>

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

private:
    ScreenContext m_context;
    std::uint32_t m_backgroundId;
    bool m_backgroundPortrait = false;
};
