#pragma once

#include <X11/Xlib.h>

#include <string>

// Typed and composed text on X11, through an input method opened at the first
// need. Xlib's own method reads the locale's compose table, a text file of
// some 6000 lines, when it opens: the first key opens a method without it
// (the C locale's, a tenth of the size), and the first dead key or compose
// key opens the locale's, before that key is filtered. A table the user named
// (XCOMPOSEFILE) and an input-method server (XMODIFIERS) open with the window,
// as the user set them up.
class CX11InputMethod {
public:
    CX11InputMethod() = default;
    ~CX11InputMethod();
    CX11InputMethod(const CX11InputMethod&) = delete;
    CX11InputMethod& operator=(const CX11InputMethod&) = delete;

    void Attach(Display* display, Window window);
    // Before a key press is filtered: opens the method that the key needs.
    void Prepare(XKeyEvent& key);
    // The method takes the event (a key of a sequence being composed).
    bool Filter(XEvent& event);
    // The text the key types, UTF-8 (empty for none), and its symbol.
    std::string Lookup(XKeyEvent& key, KeySym& sym);
    void Focus(bool in);
    // Before the window goes; nothing of a lost connection may be touched.
    void Close(bool connectionLost);

private:
    // In the user's locale (the table's), or in the program's own.
    void OpenMethod(bool userLocale);

    Display* m_display = nullptr;
    Window m_window = 0;
    XIM m_im = nullptr;
    XIC m_ic = nullptr;
    bool m_deferred = false;
    bool m_withTable = false;
};
