/*
 * Turns key presses into text through an Xlib input method and its context, and can put off
 * reading the compose table until a key needs it. Attach opens the user's method at once or sets
 * m_deferred. A key press then passes Prepare, which may open or replace the method, Filter, which
 * lets the method take the key, and Lookup, which returns the text.
 */
#include "platform/x11/CX11InputMethod.h"

#include "platform/Trace.h"
#include "platform/Utf.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool StartsComposing(KeySym sym) {
    return sym == XK_Multi_key || (sym >= 0xFE50 && sym <= 0xFE93); // the dead keys
}

bool IsSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// UTF-8 of a Latin-1 or Unicode key symbol; empty for the others.
std::string SymbolText(KeySym sym) {
    std::uint32_t c = 0;
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
        c = static_cast<std::uint32_t>(sym);
    else if ((sym & 0xFF000000) == 0x01000000 && (sym & 0xFFFFFF) <= 0x10FFFF)
        c = static_cast<std::uint32_t>(sym & 0xFFFFFF);
    std::u16string units;
    // Above U+FFFF the character takes two units: symbol 0x0101F600 gives c = 0x1F600 and the pair
    // 0xD83D, 0xDE00.
    if (c >= 0x10000)
        units = {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                 static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
    else if (c != 0)
        units = {static_cast<char16_t>(c)};
    return Utf16ToUtf8(units);
}

} // namespace

CX11InputMethod::~CX11InputMethod() {
    Close(false);
}

void CX11InputMethod::Attach(Display* display, Window window) {
    m_display = display;
    m_window = window;
    // Only Xlib's own method reads the table; a server's method composes itself.
    const char* modifiers = std::getenv("XMODIFIERS");
    const bool local = !modifiers || !*modifiers || std::strstr(modifiers, "@im=none") != nullptr;
    m_deferred = local && !IsSet("XCOMPOSEFILE");
    if (m_deferred)
        Trace(u"Info: The compose table waits for the first dead key\n");
    else
        OpenMethod(true);
}

// Replaces whatever method is open. The user's locale is set just for the opening and then put
// back, so the rest of the program keeps its own.
void CX11InputMethod::OpenMethod(bool userLocale) {
    if (m_ic)
        XDestroyIC(m_ic);
    if (m_im)
        XCloseIM(m_im);
    m_ic = nullptr;
    m_im = nullptr;
    std::string locale, modifiers;
    if (userLocale) {
        // Copied into a string, because the next setlocale call may overwrite what this pointer
        // refers to.
        locale = std::setlocale(LC_ALL, nullptr);
        const char* before = XSetLocaleModifiers(nullptr);
        modifiers = before ? before : "";
        std::setlocale(LC_ALL, "");
    }
    XSetLocaleModifiers("");
    m_im = XOpenIM(m_display, nullptr, nullptr, nullptr);
    if (m_im) {
        m_ic = XCreateIC(m_im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, m_window,
                         XNFocusWindow, m_window, nullptr);
        if (m_ic)
            XSetICFocus(m_ic);
    }
    if (userLocale) {
        std::setlocale(LC_ALL, locale.c_str());
        XSetLocaleModifiers(modifiers.c_str());
    }
    // Set even when the opening failed, so that Prepare does not try again at each key.
    m_withTable = userLocale;
    if (m_deferred && userLocale)
        Trace(u"Info: The input method with the compose table is %s\n", m_ic ? "open" : "not there");
}

void CX11InputMethod::Prepare(XKeyEvent& key) {
    // Keycode 0 marks text that an input method sends, not a key on the keyboard.
    if (!m_deferred || m_withTable || key.keycode == 0)
        return;
    char text[8];
    KeySym sym = NoSymbol;
    XKeyEvent copy = key;
    XLookupString(&copy, text, sizeof(text), &sym, nullptr);
    if (StartsComposing(sym))
        OpenMethod(true);
    else if (!m_im)
        OpenMethod(false);
}

bool CX11InputMethod::Filter(XEvent& event) {
    return m_im && XFilterEvent(&event, None);
}

std::string CX11InputMethod::Lookup(XKeyEvent& key, KeySym& sym) {
    char buffer[64];
    Status status = XLookupNone;
    sym = NoSymbol;
    int bytes = 0;
    if (m_ic) {
        bytes = Xutf8LookupString(m_ic, &key, buffer, sizeof(buffer) - 1, &sym, &status);
        // A symbol alone or an overflowing buffer carries no text, so the result is empty.
        if (status != XLookupChars && status != XLookupBoth)
            bytes = 0;
        if (bytes <= 0)
            return {};
        return std::string(buffer, static_cast<std::size_t>(bytes));
    }
    // Without a method: the symbol's own character, where it names one.
    XLookupString(&key, buffer, sizeof(buffer) - 1, &sym, nullptr);
    return SymbolText(sym);
}

void CX11InputMethod::Focus(bool in) {
    if (!m_ic)
        return;
    if (in)
        XSetICFocus(m_ic);
    else
        XUnsetICFocus(m_ic);
}

// The context goes before its method. Both pointers are cleared, so the destructor's Close(false)
// finds nothing to touch after an earlier Close(true).
void CX11InputMethod::Close(bool connectionLost) {
    if (!connectionLost) {
        if (m_ic)
            XDestroyIC(m_ic);
        if (m_im)
            XCloseIM(m_im);
    }
    m_ic = nullptr;
    m_im = nullptr;
    m_withTable = false;
}
