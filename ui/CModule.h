#pragma once

#include "gfx/CImage.h"
#include "platform/CCountedPtr.h"
#include "ui/CCommand.h"
#include "ui/CControl.h"

#include <cstdint>

// The base of every screen: the root of the control tree while it is current.
// Its OnCreate builds and attaches the children; its OnMove and OnSize lay them out.
class CModule : public CControl {
public:
    explicit CModule(std::uint32_t id = 0) : m_id(id) {}

    HRESULT OnCreate() override;
    HRESULT OnDestroy() override;
    // A command that the application did not handle itself.
    virtual HRESULT OnCommand(CCommand* command);
    // The program's window came to the front or went behind another.
    virtual HRESULT OnActivateApp(bool active);

    std::uint32_t GetId() const { return m_id; }
    // The screen's background picture; each screen draws it itself.
    void SetBackground(CImage* picture) { m_background = picture; }
    CImage* GetBackground() const { return m_background.Get(); }

private:
    std::uint32_t m_id;
    CCountedPtr<CImage> m_background;
};
