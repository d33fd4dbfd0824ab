#pragma once

#include "game/IGameOptions.h"
#include "platform/CString.h"
#include "platform/Status.h"

#include <cstdint>

// The user's choices. Users read and change the fields directly; Load runs once
// at start-up and Save when the options screen closes and at exit.
class CSettings : public IGameOptions {
public:
    std::int32_t orientation = 0;
    bool sound = true;
    bool hideClosedTiles = false;
    bool tileShadows = true;
    bool statusOnTop = false;
    CString tilesetPath;
    CString layoutName;
    CString languagePath;
    // The desktop window's size as the player left it, in the device screen's
    // own shape; 0 x 0 (the default) opens it at the zoom that fits.
    std::int32_t windowWidth = 0;
    std::int32_t windowHeight = 0;
    // Nonzero: new games are dealt until the deal is proven winnable. Stored
    // only once the player has turned it on.
    std::uint32_t winnableDeals = 0;

    bool WinnableDeals() const override { return winnableDeals != 0; }

    // 0 when the store was read, 1 when it was missing or could not be read
    // and every field took its default.
    HRESULT Load();
    // 0, or E_FAIL when the store could not be written (the old one is then
    // kept); STG_E_READFAULT, writing nothing, when the store is there but
    // cannot be read.
    HRESULT Save() const;
    // The last Load found a store that is there but could not be read.
    bool WasUnreadable() const { return m_unreadable; }
    // Where the last Load kept a store too large to be one; empty when it did not.
    const CString& SetAsidePath() const { return m_setAside; }

private:
    bool m_unreadable = false;
    CString m_setAside;
};
