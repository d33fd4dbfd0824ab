#pragma once

#include "platform/CString.h"
#include "ui/CWidget.h"

// One page of a paged view, with a title for the view's strip. Screens derive
// their pages from it, attach controls to it and override the two hooks.
// A page is transparent unless its screen draws on it.
class CPage : public CWidget {
public:
    HRESULT Create(const Rect& rect, const CString& title);
    CString GetTitle() const { return m_title; }
    // OnActivate, then a repaint.
    HRESULT Activate();

    // Called before the page is shown and before it is hidden.
    virtual HRESULT OnActivate();
    virtual HRESULT OnDeactivate();

    HRESULT OnDraw() override;

private:
    CString m_title;
};
