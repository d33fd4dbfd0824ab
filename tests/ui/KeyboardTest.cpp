/*
 * Types on an on-screen keyboard with stylus taps and checks which characters reach an edit field
 * and which reach the module around it. The fixture puts both controls under one root module; a
 * tap goes in at the application's window procedure, and pumping the messages then delivers what
 * the key typed. The application's focus decides the receiver, so tests that type into the field
 * first tap it at (30, 30). Drawing is checked by counting pixels that differ from the field's
 * fill, and time moves just when a test runs the virtual clock.
 */
#include "UiTestSupport.h"

#include "ui/CEditField.h"
#include "ui/CKeyboard.h"
#include "ui/CModule.h"
#include "ui/Scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using uitest::PixelAt;

// A screen that takes the characters that reach it, as the game screen takes Enter.
class NameModule : public CModule {
public:
    // Kept in order of arrival, so comparing the whole list shows that a character came exactly
    // once.
    std::vector<std::uint32_t> chars;
    // Does not call the base class, whose version hands characters on to the children. An Enter
    // passed up by the field therefore stops here.
    HRESULT OnChar(std::uint32_t c) override {
        chars.push_back(c);
        return S_OK;
    }
};

// Must differ from the colour glyphs are drawn in, because the pixel counts take whatever is not
// FILL for ink.
constexpr std::uint16_t FILL = 0x1111;

// At 96 dpi one unit is one pixel, so the rectangles in these tests are plain pixel values; the
// derived high-dpi fixture passes 192 instead.
class KeyboardTest : public uitest::UiTest {
protected:
    explicit KeyboardTest(std::int32_t dpi = 96) : UiTest(dpi) {}

    void SetUp() override {
        UiTest::SetUp();
        skin = uitest::MakeColumns(4, 4, {0x0011, 0x0022, 0x0033, 0x0044});
        // The two glyphs have different widths so that a pixel count tells them apart: 4 columns
        // for the letter A, 6 for the underscore that serves as caret.
        sheet = uitest::MakeFontSheet(8, 10, {{'A', 0, 4}, {'_', 0, 6}});
        ASSERT_EQ(font.SetPicture(sheet.get()), S_OK);
        ASSERT_EQ(module.Create({}), S_OK);
        ASSERT_EQ(keyboard.Create({}, skin.get(), &font), S_OK);
        ASSERT_EQ(keyboard.SetRect(10, 200, 216, 88), S_OK);
        ASSERT_EQ(keyboard.SetVisible(true), S_OK);
        ASSERT_EQ(module.AddChild(&keyboard), S_OK);
        // Rectangles are given as left, top, right, bottom, so the field is 200 wide and 20 high.
        // SetRect on the keyboard takes a position, then width and height.
        ASSERT_EQ(field.Create({20, 20, 220, 40}, &font), S_OK);
        field.SetFill(FILL, 255);
        ASSERT_EQ(field.SetVisible(true), S_OK);
        ASSERT_EQ(module.AddChild(&field), S_OK);
        ASSERT_EQ(module.SetVisible(true), S_OK);
        ASSERT_EQ(module.SetRect(0, 0, 240, 320), S_OK);
        EXPECT_EQ(app.SetRootControl(&module), S_OK);
    }
    // Taps the middle of the key, for example (30, 228) for key 10 at {22, 220, 38, 236}. Key
    // rectangles are in screen coordinates, so they need no offset. The character is not in the
    // field until Pump has run, which is why the pump belongs to the tap. The id must be one that
    // GetKey knows, since the result is used without a check.
    void TapKey(std::uint32_t id) {
        const Rect r = keyboard.GetKey(id)->GetRect();
        Tap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Pump();
    }
    CString Label(std::uint32_t id) { return keyboard.GetKey(id)->GetText(); }
    // Glyph pixels in the middle row of the field's text box.
    int FieldInk() {
        // The surface shows a change of text or caret after a redraw, so the count has to draw
        // first.
        EXPECT_EQ(module.DrawDirty(), S_OK);
        int n = 0;
        for (std::int32_t x = 0; x < field.Width(); ++x)
            n += PixelAt(field.GetSurface(), x, 10) != FILL ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order: the controls go before the font and pictures they
    // were given by address. The application sits in the base fixture and outlives them, so a
    // dying field can still give up its focus there.
    std::unique_ptr<CImage> skin, sheet;
    CBitmapFont font;
    NameModule module;
    CKeyboard keyboard;
    CEditField field;
};

// The keyboard starts at (10, 200) and its first key 4 units further in. Digit-row keys are 16
// wide, so key 50, the thirteenth in that row, starts at 14 + 12 * 16 = 206.
TEST_F(KeyboardTest, KeysArePlacedRowByRowFromTheLayoutTable) {
    const std::pair<std::uint32_t, Rect> cases[] = {
        {0, {14, 204, 30, 220}},    {50, {206, 204, 222, 220}}, {10, {22, 220, 38, 236}},
        {22, {30, 236, 46, 252}},   {47, {22, 252, 54, 268}},   {34, {54, 252, 70, 268}},
        {46, {22, 268, 70, 284}},   {48, {70, 268, 86, 284}},   {43, {86, 268, 166, 284}},
        {49, {166, 268, 214, 284}},
    };
    for (const auto& [id, rect] : cases)
        EXPECT_EQ(keyboard.GetKey(id)->GetRect(), rect) << id;
    // Ids are not contiguous: 32 and 34 are keys but 33 is a gap, and GetKey answers null for it
    // as it does past the end.
    EXPECT_EQ(keyboard.GetKey(33), nullptr);
    EXPECT_EQ(keyboard.GetKey(51), nullptr);

    // The child list follows the creation order of the rows.
    const auto& children = keyboard.GetChildren();
    ASSERT_EQ(children.size(), CKeyboard::KEY_COUNT);
    // Creation order is not screen order. Caps (47) is child 25, ahead of the row that starts with
    // key 22, although its rectangle lies one row lower.
    const std::pair<std::size_t, std::uint32_t> order[] = {{0, 0},   {10, 44}, {12, 50}, {13, 10},
                                                           {25, 47}, {37, 49}, {47, 46}, {49, 43}};
    for (auto [index, id] : order)
        EXPECT_EQ(static_cast<CButton*>(children[index])->GetId(), id) << index;

    // Taps between the keys are the keyboard's; taps beside it are not.
    EXPECT_EQ(keyboard.OnLButtonDown(12, 202), S_OK);
    EXPECT_EQ(keyboard.OnLButtonDown(5, 202), S_FALSE);
}

TEST_F(KeyboardTest, LabelsShowTheCurrentCharactersAndTheFixedNames) {
    // Keys 43 and 50 are labelled with the very character they type, a space and U+0008, while 46
    // to 49 carry names.
    const std::pair<std::uint32_t, const char16_t*> cases[] = {
        {0, u"1"},  {9, u"0"},     {44, u"-"},   {45, u"="},  {10, u"q"},     {32, u"'"},    {42, u"."},
        {43, u" "}, {46, u"Shft"}, {47, u"Cps"}, {48, u"En"}, {49, u"Enter"}, {50, u"\x08"},
    };
    for (const auto& [id, label] : cases)
        EXPECT_EQ(Label(id), CString(label)) << id;
    EXPECT_EQ(keyboard.GetLayout(), std::uint32_t(CKeyboard::LAYOUT_LATIN));
}

// Shift and Caps act on letters as an exclusive or: either one gives Z, both together give z. A
// typed letter uses up Shift but leaves Caps, so two taps on key 34 with both set give z and then
// Z.
TEST_F(KeyboardTest, ShiftGivesOneCapitalAndCapsCancelsIt) {
    Tap(30, 30); // the field takes the focus
    ASSERT_EQ(app.GetFocusControl(), &field);

    TapKey(CKeyboard::KEY_SHIFT);
    EXPECT_EQ(Label(10), CString(u"Q"));
    EXPECT_EQ(Label(32), CString(u"\""));
    TapKey(10);
    EXPECT_EQ(Label(10), CString(u"q")) << "shift is one-shot";
    TapKey(10);
    EXPECT_EQ(field.GetText(), CString(u"Qq"));

    TapKey(CKeyboard::KEY_CAPS);
    EXPECT_EQ(Label(34), CString(u"Z"));
    TapKey(CKeyboard::KEY_SHIFT);
    EXPECT_EQ(Label(34), CString(u"z"));
    TapKey(34);
    TapKey(34);
    EXPECT_EQ(field.GetText(), CString(u"QqzZ")) << "caps stays on after shift";
    EXPECT_TRUE(keyboard.IsCaps());
    EXPECT_FALSE(keyboard.IsShift());
}

// The four characters are typed plain, after Shift, after Caps and after a further Shift; none of
// these turns a digit or the equals sign into another character.
TEST_F(KeyboardTest, TheDigitRowGivesDigitsInEveryState) {
    Tap(30, 30);
    TapKey(0);
    TapKey(CKeyboard::KEY_SHIFT);
    TapKey(1);
    TapKey(CKeyboard::KEY_CAPS);
    TapKey(9);
    TapKey(CKeyboard::KEY_SHIFT);
    TapKey(45);
    EXPECT_EQ(field.GetText(), CString(u"120="));
}

TEST_F(KeyboardTest, TheLayoutKeyAlternatesBetweenLatinAndCyrillic) {
    Tap(30, 30);
    TapKey(CKeyboard::KEY_LAYOUT);
    EXPECT_EQ(Label(CKeyboard::KEY_LAYOUT), CString(u"Ru"));
    EXPECT_EQ(Label(10), CString(u"\u0439"));
    TapKey(10);
    // Key 42 is the full stop in Latin but a letter in Cyrillic, so here Shift produces the
    // capital U+042E. The small q at the end shows that Shift did not outlast that letter.
    TapKey(CKeyboard::KEY_SHIFT);
    TapKey(42);
    TapKey(CKeyboard::KEY_SPACE);
    TapKey(CKeyboard::KEY_LAYOUT);
    EXPECT_EQ(Label(CKeyboard::KEY_LAYOUT), CString(u"En"));
    TapKey(10);
    EXPECT_EQ(field.GetText(), CString(u"\u0439\u042E q"));
}

TEST_F(KeyboardTest, BackspaceAndEnterEditTheFieldAndEnterReachesTheScreen) {
    Tap(30, 30);
    TapKey(22);
    TapKey(38);
    EXPECT_EQ(field.GetText(), CString(u"ab"));
    TapKey(CKeyboard::KEY_BACKSPACE);
    EXPECT_EQ(field.GetText(), CString(u"a"));
    TapKey(CKeyboard::KEY_BACKSPACE);
    // One backspace more than there are characters.
    TapKey(CKeyboard::KEY_BACKSPACE);
    EXPECT_EQ(field.GetText(), CString(u"")) << "backspace on an empty field leaves it empty";
    EXPECT_EQ(field.SetText(u"Ann"), S_OK);
    TapKey(CKeyboard::KEY_ENTER);
    EXPECT_EQ(field.GetText(), CString(u"Ann"));
    // Enter leaves the text alone and travels up from the field to its parent as character 13.
    EXPECT_EQ(module.chars, std::vector<std::uint32_t>{13});
    EXPECT_EQ(field.OnKey(27), S_OK);
}

// Nothing has tapped the field, so no control has the focus and the character goes to the root
// module.
TEST_F(KeyboardTest, CharactersWithoutFocusGoToTheScreen) {
    TapKey(10);
    EXPECT_EQ(field.GetText(), CString(u""));
    EXPECT_EQ(module.chars, std::vector<std::uint32_t>{'q'});
}

TEST_F(KeyboardTest, TheCaretBlinksOnlyWhileTheFieldHasTheFocus) {
    EXPECT_EQ(field.SetText(u"A"), S_OK);
    RunFor(1600);
    EXPECT_EQ(FieldInk(), 4) << "no caret without the focus, whatever the timer did";

    // The blink state keeps changing without the focus. Waiting for its off phase makes the field
    // start without a caret after the tap.
    while (field.IsCaretOn())
        RunFor(50);
    Tap(30, 30);
    EXPECT_EQ(FieldInk(), 4);
    int caretAfter = -1;
    // Looks every 50 ms for up to 500 ms and stops at the first sight of the caret; -1 means it
    // never showed.
    for (int step = 1; step <= 10 && caretAfter < 0; ++step) {
        RunFor(50);
        if (FieldInk() == 4 + 6)
            caretAfter = step * 50;
    }
    EXPECT_GE(caretAfter, 0) << "the caret shows within half a second";
    // The caret was noticed less than 50 ms after it came on, so one whole interval later falls
    // the same distance into the off phase.
    RunFor(CEditField::CARET_INTERVAL_MS);
    EXPECT_EQ(FieldInk(), 4) << "and blinks";

    // The caret must be showing, or there would be nothing for the loss of focus to hide. No time
    // passes before the next count, so the focus change itself has to cause the redraw.
    while (!field.IsCaretOn())
        RunFor(50);
    ASSERT_EQ(app.SetFocusControl(nullptr), S_OK);
    EXPECT_EQ(FieldInk(), 4) << "losing the focus hides the caret at once";
}

// A name longer than the field shows its end: the last letters and the
// caret stay in view, in the same place whether the caret shows or not, and
// the text keeps every character.
TEST_F(KeyboardTest, ALongNameScrollsToItsEndAndTheCaret) {
    CEditField narrow;
    ASSERT_EQ(narrow.Create({0, 100, 40, 120}, &font), S_OK);
    narrow.SetFill(FILL, 255);
    ASSERT_EQ(narrow.SetVisible(true), S_OK);
    ASSERT_EQ(module.AddChild(&narrow), S_OK);
    const CString name(20, u'A');
    ASSERT_EQ(narrow.SetText(name), S_OK);
    ASSERT_EQ(app.SetFocusControl(&narrow), S_OK);
    // Columns come out in ascending order: the letters' first, the caret's at the end.
    const auto inkColumns = [&] {
        EXPECT_EQ(module.DrawDirty(), S_OK);
        std::vector<std::int32_t> ink;
        for (std::int32_t x = 0; x < narrow.Width(); ++x)
            if (PixelAt(narrow.GetSurface(), x, 10) != FILL)
                ink.push_back(x);
        return ink;
    };
    while (!narrow.IsCaretOn())
        RunFor(50);
    // The text box is 34 pixels wide: five letters of 4 (1 apart), then the caret of 6.
    const std::vector<std::int32_t> withCaret = inkColumns();
    // Five letters take 5 * 5 = 25 columns with their gaps and the caret 7, together 32 of 34; a
    // sixth letter would need 37. The letters start at column 3 and the caret covers 28 to 33.
    ASSERT_EQ(withCaret.size(), 5u * 4 + 6);
    EXPECT_EQ(withCaret.front(), 3);
    EXPECT_EQ(withCaret.back(), 33);
    RunFor(CEditField::CARET_INTERVAL_MS);
    const std::vector<std::int32_t> without = inkColumns();
    // The caret's room stays reserved while it is hidden. Otherwise six letters, 30 columns, would
    // fit and the name would jump at each blink.
    EXPECT_EQ(without, std::vector<std::int32_t>(withCaret.begin(), withCaret.begin() + 20));
    EXPECT_EQ(narrow.GetText(), name);
    // A short name stands at the left as before.
    ASSERT_EQ(narrow.SetText(u"AA"), S_OK);
    EXPECT_EQ(inkColumns().front(), 3);
    ASSERT_EQ(app.SetFocusControl(nullptr), S_OK);
}

// A field that goes takes only its own capture and focus with it, so that a
// modal control shown meanwhile (a message box) keeps the input.
TEST_F(KeyboardTest, DestroyingAFieldEndsOnlyItsOwnCaptureAndFocus) {
    auto other = std::make_unique<CEditField>();
    ASSERT_EQ(other->Create({0, 0, 10, 10}, &font), S_OK);
    // Making a control modal gives it both the capture and the focus.
    ASSERT_EQ(app.SetModalControl(&field), S_OK);
    other.reset();
    EXPECT_EQ(app.GetCaptureControl(), &field);
    EXPECT_EQ(app.GetFocusControl(), &field);

    auto modal = std::make_unique<CEditField>();
    ASSERT_EQ(modal->Create({0, 0, 10, 10}, &font), S_OK);
    ASSERT_EQ(app.SetModalControl(modal.get()), S_OK);
    modal.reset();
    // Both become null; they do not return to the field that held them before.
    EXPECT_EQ(app.GetCaptureControl(), nullptr);
    EXPECT_EQ(app.GetFocusControl(), nullptr);
}

// Called directly, without the application. The field passes 13 to its parent and gets it back, so
// it must recognise the returning character: passing it up again would recurse without end. Nor
// may the 13 end up in the text.
TEST_F(KeyboardTest, EnterGoesUpOnceToAParentThatRoutesCharactersBack) {
    CModule plain;
    CEditField inner;
    ASSERT_EQ(plain.Create({}), S_OK);
    ASSERT_EQ(inner.Create({0, 0, 50, 20}, &font), S_OK);
    ASSERT_EQ(inner.SetVisible(true), S_OK);
    ASSERT_EQ(plain.AddChild(&inner), S_OK);
    ASSERT_EQ(plain.SetVisible(true), S_OK);
    // The plain module hands characters to its children, and so back to the field.
    EXPECT_EQ(inner.OnChar(13), S_OK);
    EXPECT_EQ(inner.GetText(), CString(u""));
}

class HighDpiKeyboardTest : public KeyboardTest {
protected:
    HighDpiKeyboardTest() : KeyboardTest(192) {}
};

TEST_F(HighDpiKeyboardTest, KeyPositionsAndSizesAreScaled) {
    // Just the size is scaled by the caller; the position is in pixels already. At twice the scale
    // key 0 lies 2 * 4 = 8 in from the corner and is 32 wide, and key 49 starts at 20 + 2 * 156 =
    // 332.
    ASSERT_EQ(keyboard.SetRect(20, 100, ScaleX(216), ScaleY(88)), S_OK);
    EXPECT_EQ(keyboard.GetKey(0)->GetRect(), Rect({28, 108, 60, 140}));
    EXPECT_EQ(keyboard.GetKey(49)->GetRect(), Rect({332, 236, 428, 268}));
}

} // namespace
