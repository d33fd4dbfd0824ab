/*
 * Lays out 50 buttons as an on-screen keyboard and turns their clicks into WM_CHAR messages posted
 * to the main window. Stylus calls pass through RouteToKeys to the buttons, whose EVT_CLICKED
 * handlers come back as OnCharKey or OnSpecialKey. Both work on the shared m_layout, m_shift and
 * m_caps, from which CharOf picks one of four character tables; a change to them must be followed
 * by UpdateLabels, or the captions no longer match what the keys send. The buttons get their
 * places in OnMove, not in Create.
 */
#include "ui/CKeyboard.h"

#include "gfx/Primitives.h"
#include "platform/Messages.h"
#include "platform/Trace.h"
#include "ui/CApplication.h"
#include "ui/Scale.h"

#include <initializer_list>
#include <iterator>
#include <string_view>

namespace {

constexpr std::uint32_t NO_KEY = 51; // closes every character table

// The character keys in the order of the tables below.
constexpr std::uint8_t CHAR_KEY_ORDER[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  44, 45, 10, 11, 12,
                                           13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                           28, 29, 30, 31, 32, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};

// One character per key of CHAR_KEY_ORDER. There are no shifted digit symbols.
constexpr std::u16string_view LATIN_LOWER = u"1234567890-=qwertyuiop[]asdfghjkl;'zxcvbnm,. ";
constexpr std::u16string_view LATIN_UPPER = u"1234567890-=QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<> ";
constexpr std::u16string_view CYRILLIC_LOWER = u"1234567890-=йцукенгшщзхъфывапролджэячсмитьбю ";
constexpr std::u16string_view CYRILLIC_UPPER = u"1234567890-=ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ ";

struct KeyChar {
    std::uint32_t id;
    char16_t c;
};
using CharTable = std::array<KeyChar, std::size(CHAR_KEY_ORDER) + 1>;

// Pairs the n-th character with the n-th id of CHAR_KEY_ORDER: in LATIN_LOWER position 10 is '-'
// for id 44, and position 12 is 'q' for id 10. The extra last entry holds NO_KEY, where CharOf
// stops.
constexpr CharTable BuildTable(std::u16string_view chars) {
    CharTable table{};
    for (std::size_t i = 0; i < std::size(CHAR_KEY_ORDER); ++i)
        table[i] = {CHAR_KEY_ORDER[i], i < chars.size() ? chars[i] : char16_t(0)};
    table.back() = {NO_KEY, 0};
    return table;
}

// BuildTable would fill a missing character with 0 and ignore a surplus one, so a wrong length has
// to stop the build here.
static_assert(LATIN_LOWER.size() == std::size(CHAR_KEY_ORDER) && LATIN_UPPER.size() == LATIN_LOWER.size() &&
              CYRILLIC_LOWER.size() == LATIN_LOWER.size() && CYRILLIC_UPPER.size() == LATIN_LOWER.size());

// The first index selects Latin or Cyrillic, the second lower or upper case.
constexpr CharTable TABLES[2][2] = {{BuildTable(LATIN_LOWER), BuildTable(LATIN_UPPER)},
                                    {BuildTable(CYRILLIC_LOWER), BuildTable(CYRILLIC_UPPER)}};

// The order of the child list.
constexpr std::uint8_t CREATE_ORDER[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  44, 45, 50, 10, 11, 12, 13,
                                         14, 15, 16, 17, 18, 19, 20, 21, 47, 22, 23, 24, 25, 26, 27, 28, 29,
                                         30, 31, 32, 49, 34, 35, 36, 37, 38, 39, 40, 41, 42, 46, 48, 43};
static_assert(std::size(CREATE_ORDER) == CKeyboard::KEY_COUNT);

// The five rows in design units: first x, and the keys left to right with their widths.
struct RowKey {
    std::uint8_t id;
    std::uint8_t width;
};
struct Row {
    std::int32_t firstX;
    std::initializer_list<RowKey> keys;
};

// Closes the gap at the unused id 33 so that the ids fit m_keys: 32 stays 32, 34 becomes 33 and 50
// becomes 49. Id 33 itself would land on key 32, so an id that may be 33 has to pass IsKeyId
// first.
std::size_t IndexOf(std::uint32_t keyId) {
    return keyId < 33 ? keyId : keyId - 1;
}

bool IsKeyId(std::uint32_t keyId) {
    return keyId <= 50 && keyId != 33;
}

} // namespace

HRESULT CKeyboard::Create(const Rect& rect, CImage* keyPicture, CBitmapFont* font) {
    HRESULT hr = CWidget::Create(rect);
    if (Failed(hr))
        return hr;
    m_keyPicture = keyPicture;
    m_font = font;
    for (std::uint32_t id : CREATE_ORDER) {
        CButton& key = m_keys[IndexOf(id)];
        hr = key.Create(u"", {}, keyPicture, font);
        if (Succeeded(hr)) {
            // Ids below KEY_SHIFT (46) are the character keys; the other five change a mode or
            // send a control character.
            hr = id < KEY_SHIFT ? key.SetHandler(EVT_CLICKED, this, &CKeyboard::OnCharKey)
                                : key.SetHandler(EVT_CLICKED, this, &CKeyboard::OnSpecialKey);
        }
        key.SetId(id);
        if (Succeeded(hr))
            hr = AddChild(&key);
        if (Failed(hr))
            return hr;
    }
    // m_layout begins as 0, which is not LAYOUT_LATIN, so this sets Latin on a new keyboard.
    m_layout = m_layout == LAYOUT_LATIN ? LAYOUT_CYRILLIC : LAYOUT_LATIN;
    return UpdateLabels();
}

CButton* CKeyboard::GetKey(std::uint32_t keyId) {
    return IsKeyId(keyId) ? &m_keys[IndexOf(keyId)] : nullptr;
}

// With shift and caps both on, the lower case table is used again. The special keys are in no
// table, so they give 0 and a trace line.
char16_t CKeyboard::CharOf(std::uint32_t keyId) const {
    // Upper case when exactly one of shift and caps is on.
    const CharTable& table = TABLES[m_layout == LAYOUT_CYRILLIC ? 1 : 0][m_shift != m_caps ? 1 : 0];
    for (const KeyChar& k : table) {
        if (k.id == NO_KEY)
            break;
        if (k.id == keyId)
            return k.c;
    }
    Trace(u"Warning: No key char for ID = %d\n", keyId);
    return 0;
}

// Leaves shift and caps as they are; a rejected value changes nothing.
HRESULT CKeyboard::SetLayout(std::uint32_t layout) {
    if (layout != LAYOUT_LATIN && layout != LAYOUT_CYRILLIC)
        return E_INVALIDARG;
    m_layout = layout;
    return UpdateLabels();
}

HRESULT CKeyboard::UpdateLabels() {
    for (std::uint32_t id = 0; id <= KEY_BACKSPACE; ++id) {
        if (!IsKeyId(id))
            continue;
        CString label;
        switch (id) {
        case KEY_SHIFT:
            label = u"Shft";
            break;
        case KEY_CAPS:
            label = u"Cps";
            break;
        case KEY_LAYOUT:
            label = m_layout == LAYOUT_CYRILLIC ? u"Ru" : u"En";
            break;
        case KEY_ENTER:
            label = u"Enter";
            break;
        case KEY_BACKSPACE:
            label = CString(1, char16_t(8)); // the font's backspace symbol
            break;
        default:
            label = CString(1, CharOf(id));
            break;
        }
        const HRESULT hr = m_keys[IndexOf(id)].SetText(label);
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

// Each key starts where the one before it ended, in pixels that are already scaled, so rounding in
// ScaleX leaves no gaps between neighbours. In design units the first row runs from 4 to 4 + 13 *
// 16 = 212 and the five rows end at 4 + 5 * 16 = 84, which keeps the margin of 4 inside 216 x 88.
HRESULT CKeyboard::OnMove(std::int32_t x, std::int32_t y) {
    static const Row rows[] = {
        {4,
         {{0, 16},
          {1, 16},
          {2, 16},
          {3, 16},
          {4, 16},
          {5, 16},
          {6, 16},
          {7, 16},
          {8, 16},
          {9, 16},
          {44, 16},
          {45, 16},
          {50, 16}}},
        {12,
         {{10, 16},
          {11, 16},
          {12, 16},
          {13, 16},
          {14, 16},
          {15, 16},
          {16, 16},
          {17, 16},
          {18, 16},
          {19, 16},
          {20, 16},
          {21, 16}}},
        {20,
         {{22, 16},
          {23, 16},
          {24, 16},
          {25, 16},
          {26, 16},
          {27, 16},
          {28, 16},
          {29, 16},
          {30, 16},
          {31, 16},
          {32, 16}}},
        {12,
         {{47, 32},
          {34, 16},
          {35, 16},
          {36, 16},
          {37, 16},
          {38, 16},
          {39, 16},
          {40, 16},
          {41, 16},
          {42, 16}}},
        {12, {{46, 48}, {48, 16}, {43, 80}, {49, 48}}},
    };
    std::int32_t keyY = y + ScaleY(4);
    const std::int32_t keyH = ScaleY(16);
    for (const Row& row : rows) {
        std::int32_t keyX = x + ScaleX(row.firstX);
        for (const RowKey& k : row.keys) {
            const std::int32_t w = ScaleX(k.width);
            const HRESULT hr = m_keys[IndexOf(k.id)].SetRect(keyX, keyY, w, keyH);
            if (Failed(hr))
                return hr;
            keyX += w;
        }
        keyY += keyH;
    }
    return S_OK;
}

HRESULT CKeyboard::OnShow(bool visible) {
    for (CButton& key : m_keys) {
        const HRESULT hr = key.SetVisible(visible);
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CKeyboard::OnDraw() {
    PaintBox(GetSurface(), GetClientRect());
    return S_OK;
}

// A point outside, or a disabled or hidden keyboard, gives S_FALSE. Inside, everything but a
// failure becomes S_OK, even when no key took the tap.
HRESULT CKeyboard::RouteToKeys(StylusOperation operation, std::int32_t x, std::int32_t y) {
    if (!HitTest(x, y) || IsDisabled() || !IsVisibleFlag())
        return S_FALSE;
    // Taps between the keys are the keyboard's too.
    const HRESULT hr = RouteStylus(operation, x, y);
    return Failed(hr) ? hr : S_OK;
}

HRESULT CKeyboard::OnLButtonDown(std::int32_t x, std::int32_t y) {
    return RouteToKeys(&CControl::OnLButtonDown, x, y);
}
HRESULT CKeyboard::OnLButtonUp(std::int32_t x, std::int32_t y) {
    return RouteToKeys(&CControl::OnLButtonUp, x, y);
}
HRESULT CKeyboard::OnLButtonDblClk(std::int32_t x, std::int32_t y) {
    return RouteToKeys(&CControl::OnLButtonDblClk, x, y);
}
HRESULT CKeyboard::OnMouseMove(std::int32_t x, std::int32_t y) {
    return RouteToKeys(&CControl::OnMouseMove, x, y);
}

namespace {

HRESULT PostChar(char16_t c) {
    // Nothing to do before the main window exists.
    CApplication* app = CApplication::GetApp();
    return app ? app->PostWindowMessage(WM_CHAR, c, 0) : S_OK;
}

} // namespace

// The character is read before shift is dropped, so shift still applies to this key: shift, then
// id 10 twice, posts 'Q' and 'q' in the Latin layout with caps off. If posting fails, shift stays
// on.
HRESULT CKeyboard::OnCharKey(CWidget* key) {
    const HRESULT hr = PostChar(CharOf(key->GetId()));
    if (Failed(hr))
        return hr;
    if (m_shift) {
        m_shift = false;
        return UpdateLabels();
    }
    return S_OK;
}

// Shift toggles, so a second tap takes it back. Caps, layout, Enter and backspace leave it on, and
// it waits for the next character key.
HRESULT CKeyboard::OnSpecialKey(CWidget* key) {
    switch (key->GetId()) {
    case KEY_SHIFT:
        m_shift = !m_shift;
        return UpdateLabels();
    case KEY_CAPS:
        m_caps = !m_caps;
        return UpdateLabels();
    case KEY_LAYOUT:
        m_layout = m_layout == LAYOUT_LATIN ? LAYOUT_CYRILLIC : LAYOUT_LATIN;
        return UpdateLabels();
    case KEY_ENTER:
        return PostChar(13);
    case KEY_BACKSPACE:
        return PostChar(8);
    default:
        return S_OK;
    }
}
