/*
 * Exercises a message box lying over a button that fills its module, so that a tap the box lets
 * through is counted. The box reports a choice through handlers on a recorder, which notes the
 * event and then hides the box, as a screen would. Each test builds the box it needs for one kind,
 * sets the text, shows it and calls DrawDirty before it reads pixels. Taps and keys enter through
 * the application's window procedure, so capture and focus are exercised together with the box.
 */
#include "UiTestSupport.h"

#include "platform/Keys.h"
#include "ui/CMessageBox.h"
#include "ui/CModule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using uitest::PixelAt;

// Receives the events of the box and of the button behind it. Record hides whatever box points to,
// so box must name the one being shown; a test that shows another box has to repoint it first.
struct Owner {
    CMessageBox* box = nullptr;
    std::vector<std::uint32_t> events;
    CWidget* sender = nullptr;
    int behindClicks = 0;

    // Notes the event and its sender before hiding the box, and hands the result of hiding back as
    // the handler's own result.
    HRESULT Record(std::uint32_t event, CWidget* s) {
        events.push_back(event);
        sender = s;
        return box->SetVisible(false);
    }
    HRESULT OnYes(CWidget* s) { return Record(EVT_YES, s); }
    HRESULT OnNo(CWidget* s) { return Record(EVT_NO, s); }
    HRESULT OnOk(CWidget* s) { return Record(EVT_OK, s); }
    HRESULT OnBehind(CWidget*) {
        ++behindClicks;
        return S_OK;
    }
};

class MessageBoxTest : public uitest::UiTest {
protected:
    // The base SetUp comes first because SetRootControl needs a running application. The button
    // behind covers the whole 240 x 320 module, so behindClicks rises for any tap that gets past
    // the box.
    void SetUp() override {
        UiTest::SetUp();
        skin = uitest::MakeColumns(8, 20, {0x0011, 0x0022, 0x0033, 0x0044});
        // Only "a" has a glyph, 3 opaque columns wide in a cell 10 high, so a pixel row through n
        // letters has 3 * n lit pixels.
        sheet = uitest::MakeFontSheet(8, 10, {{'a', 0, 3}});
        ASSERT_EQ(font.SetPicture(sheet.get()), S_OK);
        owner.box = &box;
        ASSERT_EQ(module.Create({}), S_OK);
        ASSERT_EQ(behind.Create(u"", {0, 0, 240, 320}, skin.get(), &font), S_OK);
        ASSERT_EQ(behind.SetHandler(EVT_CLICKED, &owner, &Owner::OnBehind), S_OK);
        ASSERT_EQ(behind.SetVisible(true), S_OK);
        ASSERT_EQ(module.AddChild(&behind), S_OK);
        ASSERT_EQ(module.SetVisible(true), S_OK);
        ASSERT_EQ(module.SetRect(0, 0, 240, 320), S_OK);
        EXPECT_EQ(app.SetRootControl(&module), S_OK);
    }
    // A box of the kind as a screen builds it: 180 x 100, hidden, the last child.
    void Build(std::uint32_t kind) {
        // Adding the box after the button behind puts it later among the module's children. SetUp
        // has to run first, since the font and the skin are handed over here.
        ASSERT_EQ(box.Create(&font, skin.get(), kind), S_OK);
        ASSERT_EQ(box.SetRect(0, 0, 180, 100), S_OK);
        ASSERT_EQ(box.SetHandler(EVT_YES, &owner, &Owner::OnYes), S_OK);
        ASSERT_EQ(box.SetHandler(EVT_NO, &owner, &Owner::OnNo), S_OK);
        ASSERT_EQ(box.SetHandler(EVT_OK, &owner, &Owner::OnOk), S_OK);
        // This opaque fill is the reference colour: TextIn and the pixel checks take 0x1234 to
        // mean that nothing else was drawn there.
        box.SetFill(0x1234, 255);
        ASSERT_EQ(box.SetAlphaPlane(true), S_OK);
        ASSERT_EQ(module.AddChild(&box), S_OK);
    }
    // Pixels of a row of the box that show neither the fill nor the frame.
    int TextIn(std::int32_t y) {
        int n = 0;
        // Columns 0 and Width() - 1 belong to the frame, so they are left out and only the text
        // can raise the count.
        for (std::int32_t x = 1; x < box.Width() - 1; ++x)
            n += PixelAt(box.GetSurface(), x, y) != 0x1234 ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the controls go before the owner, font and
    // pictures they were given.
    std::unique_ptr<CImage> skin, sheet;
    CBitmapFont font;
    Owner owner;
    CModule module;
    CButton behind;
    CMessageBox box;
};

TEST_F(MessageBoxTest, AYesNoBoxIsModalWhileShownAndReportsTheChoice) {
    Build(CMessageBox::KIND_YES_NO);
    // IsVisible answers with an HRESULT: S_OK for shown, S_FALSE for hidden. It has to be
    // compared, because S_OK is 0 and would read as false in a plain condition.
    EXPECT_EQ(box.IsVisible(), S_FALSE) << "hidden after Create";
    Tap(5, 5);
    EXPECT_EQ(owner.behindClicks, 1);

    ASSERT_EQ(box.Center(), S_OK);
    ASSERT_EQ(box.SetText(u"aa"), S_OK);
    ASSERT_EQ(box.SetVisible(true), S_OK);
    // Centred in 240 x 320: (240 - 180) / 2 = 30 and (320 - 100) / 2 = 110.
    EXPECT_EQ(box.GetRect(), Rect({30, 110, 210, 210}));
    EXPECT_EQ(app.GetCaptureControl(), &box);
    // In screen coordinates the box's left edge adds 30, so the buttons start at 40 and at 30 + 95
    // = 125; their bottom is 210 - 10 = 200.
    EXPECT_EQ(app.GetFocusControl(), &box);
    // Two buttons of (180 - 30) / 2 at 10 and 180 / 2 + 5, 10 above the bottom.
    EXPECT_EQ(box.GetYesButton().GetRect(), Rect({40, 180, 115, 200}));
    EXPECT_EQ(box.GetNoButton().GetRect(), Rect({125, 180, 200, 200}));

    // The button behind lies under all three points, so a count still at 1 shows that the box
    // holds back taps outside it as well as those that miss its buttons.
    Tap(5, 5);     // outside the box
    Tap(100, 130); // inside the box, beside the buttons
    Tap(120, 190); // between the two buttons
    EXPECT_EQ(owner.behindClicks, 1);
    EXPECT_TRUE(owner.events.empty());

    // This point lies in the No button, 125 to 200 across. Its handler hides the box through
    // Record, and the checks below depend on that.
    Tap(150, 190);
    EXPECT_EQ(owner.events, std::vector<std::uint32_t>{EVT_NO});
    EXPECT_EQ(owner.sender, &box) << "the box is the sender of its own events";
    EXPECT_EQ(app.GetCaptureControl(), nullptr) << "hiding the box ends the capture";
    EXPECT_FALSE(box.GetNoButton().GetSurface().IsActive());
    Tap(5, 5);
    EXPECT_EQ(owner.behindClicks, 2);

    // The same box can be shown again without another Create. The events are not cleared in
    // between, so the list grows to No, then Yes.
    ASSERT_EQ(box.SetVisible(true), S_OK);
    Tap(50, 190);
    EXPECT_EQ(owner.events, (std::vector<std::uint32_t>{EVT_NO, EVT_YES}));
}

TEST_F(MessageBoxTest, ReturnChoosesTheFirstButtonAndEscapeTheLast) {
    Build(CMessageBox::KIND_YES_NO);
    // Sends keys through the window procedure instead of calling the box, so the case of a hidden
    // box is covered too.
    const auto key = [&](std::uint32_t k) { app.WindowProc(WM_KEYDOWN, k, 0); };
    key(VK_RETURN);
    EXPECT_TRUE(owner.events.empty()) << "a hidden box takes no keys";
    ASSERT_EQ(box.SetVisible(true), S_OK);
    key(VK_SPACE);
    // The modifier is a bit in the key value itself, so Ctrl with Return is a different value from
    // VK_RETURN.
    key(VK_RETURN | KEYMOD_CTRL);
    EXPECT_TRUE(owner.events.empty()) << "other keys, and Return with a modifier, choose nothing";
    key(VK_RETURN);
    // The handler for Return has hidden the box, so it must be shown again before Escape can reach
    // it.
    ASSERT_EQ(box.SetVisible(true), S_OK);
    key(VK_ESCAPE);
    EXPECT_EQ(owner.events, (std::vector<std::uint32_t>{EVT_YES, EVT_NO}));

    CMessageBox ok;
    ASSERT_EQ(ok.Create(&font, skin.get(), CMessageBox::KIND_OK), S_OK);
    ASSERT_EQ(ok.SetHandler(EVT_OK, &owner, &Owner::OnOk), S_OK);
    ASSERT_EQ(module.AddChild(&ok), S_OK);
    // Without this, Record would hide the fixture's box and leave this one showing. No rectangle
    // is set, because the keys work without one.
    owner.box = &ok;
    ASSERT_EQ(ok.SetVisible(true), S_OK);
    key(VK_ESCAPE);
    EXPECT_EQ(owner.events.back(), EVT_OK) << "one button is the first and the last";
}

TEST_F(MessageBoxTest, AnOkBoxHasOneButtonAThirdOfTheInnerWidthInTheMiddle) {
    Build(CMessageBox::KIND_OK);
    EXPECT_EQ(box.GetChildren().size(), 1u);
    // (180 - 20) / 3 = 53 wide, starting 10 + 53 from the left.
    EXPECT_EQ(box.GetOkButton().GetRect(), Rect({63, 70, 116, 90}));
    EXPECT_EQ(box.GetOkButton().GetText(), CString(u"Ok"));
    ASSERT_EQ(box.SetVisible(true), S_OK);
    EXPECT_EQ(box.GetOkButton().IsVisible(), S_OK);
    // The box was not centred, so it still lies at 0, 0 and its own coordinates are the screen's:
    // the point is inside 63 to 116 and 70 to 90.
    Tap(90, 80);
    EXPECT_EQ(owner.events, std::vector<std::uint32_t>{EVT_OK});

    CMessageBox odd;
    ASSERT_EQ(odd.Create(&font, skin.get(), 0x103), S_OK);
    EXPECT_TRUE(odd.GetChildren().empty()) << "an unknown kind has no buttons";
    CMessageBox okCancel;
    ASSERT_EQ(okCancel.Create(&font, skin.get(), CMessageBox::KIND_OK_CANCEL), S_OK);
    // The order of the children counts as well as their number: Ok comes first and Cancel last,
    // the two ends that Return and Escape choose.
    EXPECT_EQ(okCancel.GetChildren(),
              (std::vector<CControl*>{&okCancel.GetOkButton(), &okCancel.GetCancelButton()}));
    EXPECT_EQ(okCancel.GetCancelButton().GetText(), CString(u"Cancel"));
}

// Only whole lines, and only above the buttons: a text too long for the box
// never runs under them. FittingHeight is the height that shows it all.
TEST_F(MessageBoxTest, OnlyTheWholeLinesAboveTheButtonsAreShownFromTheFirst) {
    Build(CMessageBox::KIND_OK);
    // Line i holds i + 1 letters. The button lies at 70 to 90, the lines end 10
    // above it: five lines from 4 to 54, the sixth would reach 64.
    ASSERT_EQ(box.SetText(u"a\naa\naaa\naaaa\naaaaa\naaaaaa\naaaaaaa"), S_OK);
    ASSERT_EQ(box.SetVisible(true), S_OK);
    ASSERT_EQ(module.DrawDirty(), S_OK);
    for (std::int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(TextIn(5 + 10 * i), 3 * (i + 1)) << i;
    // Row 2 is in the top margin, 55 and 60 are where the sixth line would have been, and 65 and
    // 69 are in the gap above the button.
    for (std::int32_t y : {2, 55, 60, 65, 69})
        EXPECT_EQ(TextIn(y), 0) << y;
    // Top margin, seven lines, gap, button and bottom margin make 114. The two lines that are not
    // shown count too.
    EXPECT_EQ(box.FittingHeight(), 4 + 7 * 10 + 10 + 20 + 10);

    // As tall as that, the box shows every line, still 10 above the button.
    ASSERT_EQ(box.SetRect(0, 0, 180, box.FittingHeight()), S_OK);
    ASSERT_EQ(module.DrawDirty(), S_OK);
    // At a height of 114 the button starts at 114 - 10 - 20 = 84 and the lines may reach 74. The
    // sixth line lies at 54 to 64 with 6 * 3 = 18 pixels, the seventh at 64 to 74 with 21.
    EXPECT_EQ(TextIn(60), 18);
    EXPECT_EQ(TextIn(70), 21);
    for (std::int32_t y : {74, 83})
        EXPECT_EQ(TextIn(y), 0) << y;
    EXPECT_EQ(box.GetOkButton().GetRect().top, 84);

    // Shown again with another text, the box shows that text.
    ASSERT_EQ(box.SetVisible(false), S_OK);
    ASSERT_EQ(box.SetText(u"aaaaa"), S_OK);
    ASSERT_EQ(box.SetVisible(true), S_OK);
    ASSERT_EQ(module.DrawDirty(), S_OK);
    // One line of five letters gives 15 pixels. Row 15 held the second line of the old text, so a
    // 0 there shows that the old pixels are gone.
    EXPECT_EQ(TextIn(5), 15);
    EXPECT_EQ(TextIn(15), 0);
    EXPECT_EQ(box.FittingHeight(), 4 + 10 + 40);

    // Without buttons the lines go down to the margin at the bottom.
    CMessageBox bare;
    ASSERT_EQ(bare.Create(&font, skin.get(), 0x103), S_OK);
    ASSERT_EQ(bare.SetRect(0, 0, 180, 40), S_OK);
    ASSERT_EQ(bare.SetText(u"a\na\na\na"), S_OK);
    // The height follows from the text and not from the present rectangle: 48 is needed although
    // the box is 40 high.
    EXPECT_EQ(bare.FittingHeight(), 4 + 40 + 4);
}

// The backing lies behind the lines' area alone: not in the margins, not in
// the strip of the buttons; without an alpha there is none.
TEST_F(MessageBoxTest, TheTextHasABackingOfItsOwnAboveTheButtons) {
    Build(CMessageBox::KIND_YES_NO);
    constexpr std::uint16_t BACKING = 0x0421;
    ASSERT_EQ(box.SetText(u"a"), S_OK);
    ASSERT_EQ(box.SetVisible(true), S_OK);
    ASSERT_EQ(module.DrawDirty(), S_OK);
    EXPECT_EQ(PixelAt(box.GetSurface(), 10, 40), 0x1234) << "no backing by default";

    box.SetTextBacking(BACKING, 255);
    ASSERT_EQ(box.Invalidate(), S_OK);
    ASSERT_EQ(module.DrawDirty(), S_OK);
    // The area runs from 4 to 176 across and from 4 to 60 down, so 175 and 59 are its last column
    // and row.
    for (auto [x, y] : {std::pair{4, 4}, {175, 4}, {10, 40}, {175, 59}})
        EXPECT_EQ(PixelAt(box.GetSurface(), x, y), BACKING) << x << "," << y;
    // The first five points lie just outside that area or in the gap above the buttons; (90, 85)
    // lies between the two buttons, which leave 85 to 95 free.
    for (auto [x, y] : {std::pair{3, 10}, {176, 10}, {10, 3}, {10, 60}, {10, 69}, {90, 85}})
        EXPECT_EQ(PixelAt(box.GetSurface(), x, y), 0x1234) << x << "," << y;
}

TEST_F(MessageBoxTest, TheFrameIsDrawnOnlyForANonZeroColour) {
    Build(CMessageBox::KIND_OK);
    box.SetBorder(0, 255);
    ASSERT_EQ(box.SetVisible(true), S_OK);
    ASSERT_EQ(module.DrawDirty(), S_OK);
    EXPECT_EQ(PixelAt(box.GetSurface(), 0, 0), 0x1234);
    EXPECT_EQ(PixelAt(box.GetSurface(), 179, 99), 0x1234);

    // The colour alone decides: 0 with 255 drew no frame, while 0x7C00 with 0 draws one.
    box.SetBorder(0x7C00, 0);
    EXPECT_EQ(box.Invalidate(), S_OK);
    ASSERT_EQ(module.DrawDirty(), S_OK);
    for (auto [x, y] : {std::pair{0, 0}, {179, 0}, {0, 99}, {179, 99}, {90, 0}, {0, 50}})
        EXPECT_EQ(PixelAt(box.GetSurface(), x, y), 0x7C00) << x << "," << y;
    // The frame is one pixel thick, so the fill begins again at (1, 1).
    EXPECT_EQ(PixelAt(box.GetSurface(), 1, 1), 0x1234);
}

TEST_F(MessageBoxTest, AFontWithoutLinesDrawsNoText) {
    // A font sheet has 16 rows of cells, so a picture 8 high gives 8 / 16 = 0 as the line height.
    // Counting lines by dividing by that height would fail here.
    auto flat = uitest::MakePicture(16, 8, 0x7FFF, 255);
    CBitmapFont empty;
    ASSERT_EQ(empty.SetPicture(flat.get()), S_OK);
    CMessageBox bare;
    ASSERT_EQ(bare.Create(&empty, skin.get(), CMessageBox::KIND_OK), S_OK);
    ASSERT_EQ(bare.SetRect(0, 0, 50, 50), S_OK);
    ASSERT_EQ(bare.SetText(u"a b c"), S_OK);
    ASSERT_EQ(bare.SetVisible(true), S_OK);
    EXPECT_EQ(bare.DrawDirty(), S_OK);
    ASSERT_EQ(bare.SetVisible(false), S_OK);

    CMessageBox noFont;
    // A box without a font can be created and takes a text, but there is nothing to measure words
    // with, so no lines result.
    ASSERT_EQ(noFont.Create(nullptr, skin.get(), CMessageBox::KIND_OK), S_OK);
    EXPECT_EQ(noFont.SetText(u"kept"), S_OK);
    EXPECT_TRUE(noFont.GetLines().empty());
}

} // namespace
