/*
 * Sends stylus events to buttons, a check box and a panel and checks clicks, return values and
 * pixels. A module is the root control and holds the button under test, so most events take the
 * full route from the application down to the control; a few tests call a handler directly to see
 * what it returns. The skin has one colour per state, so a single pixel tells which state was
 * drawn. Clicks end in an Owner, which counts them and chooses the result the control gets back.
 */
#include "UiTestSupport.h"

#include "platform/Trace.h"
#include "ui/CButton.h"
#include "ui/CCheckBox.h"
#include "ui/CModule.h"
#include "ui/CPanel.h"

#include <gtest/gtest.h>

namespace {

using uitest::PixelAt;

// The values differ so that a pixel identifies its column. UNUSED fills column 2, and no test
// expects to see it.
constexpr std::uint16_t NORMAL = 0x0011, PRESSED = 0x0022, UNUSED = 0x0033, DISABLED = 0x0044;

// Receives the clicks. A test sets result to an error to see how the sender copes with a failing
// handler.
struct Owner {
    int clicks = 0;
    bool checkedSeen = false;
    HRESULT result = S_OK;
    HRESULT OnClicked(CWidget* sender) {
        ++clicks;
        // A plain button gives null here and leaves checkedSeen as it was.
        if (auto* box = dynamic_cast<CCheckBox*>(sender))
            checkedSeen = box->IsChecked();
        return result;
    }
};

class ButtonTest : public uitest::UiTest {
protected:
    // The base set-up comes first, as the application must exist before the module becomes its
    // root control. The columns are given in the order of the states: normal, pressed, unused,
    // disabled.
    void SetUp() override {
        UiTest::SetUp();
        skin = uitest::MakeColumns(10, 8, {NORMAL, PRESSED, UNUSED, DISABLED});
        sheet = uitest::MakeFontSheet(8, 10, {{'X', 0, 4}});
        ASSERT_EQ(font.SetPicture(sheet.get()), S_OK);
        ASSERT_EQ(module.Create({}), S_OK);
        ASSERT_EQ(button.Create(u"", {20, 20, 60, 36}, skin.get(), &font), S_OK);
        ASSERT_EQ(button.SetHandler(EVT_CLICKED, &owner, &Owner::OnClicked), S_OK);
        ASSERT_EQ(button.SetVisible(true), S_OK);
        ASSERT_EQ(module.AddChild(&button), S_OK);
        ASSERT_EQ(module.SetVisible(true), S_OK);
        ASSERT_EQ(module.SetRect(0, 0, 240, 320), S_OK);
        EXPECT_EQ(app.SetRootControl(&module), S_OK);
    }
    // The column the button shows after the next update pass.
    std::uint16_t Shown() {
        EXPECT_EQ(module.DrawDirty(), S_OK);
        // The last pixel of the 40 by 16 button lies outside the label box, so no text can cover
        // the skin there.
        return PixelAt(button.GetSurface(), 39, 15);
    }

    // Destruction runs backwards: first the button, then the module, and after them the owner, the
    // font and the pictures they were given.
    std::unique_ptr<CImage> skin, sheet;
    CBitmapFont font;
    Owner owner;
    CModule module;
    CButton button;
};

TEST_F(ButtonTest, PressSlideAndReleaseDecideTheClick) {
    // The place of the release alone decides: a stylus that went down elsewhere still clicks if it
    // is lifted on the button. The right and bottom edges of the rectangle, 60 and 36, count as
    // inside.
    const struct {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::pair<int, int>>> events;
        int clicks;
    } cases[] = {
        {"inside, slide out, release outside",
         {{WM_LBUTTONDOWN, {30, 30}}, {WM_MOUSEMOVE, {100, 100}}, {WM_LBUTTONUP, {100, 100}}},
         0},
        {"outside, slide in, release inside",
         {{WM_LBUTTONDOWN, {100, 100}}, {WM_MOUSEMOVE, {30, 30}}, {WM_LBUTTONUP, {30, 30}}},
         1},
        {"inside, out and back, release inside",
         {{WM_LBUTTONDOWN, {30, 30}},
          {WM_MOUSEMOVE, {100, 30}},
          {WM_MOUSEMOVE, {30, 30}},
          {WM_LBUTTONUP, {30, 30}}},
         1},
        {"on the far edges", {{WM_LBUTTONDOWN, {60, 36}}, {WM_LBUTTONUP, {60, 36}}}, 1},
    };
    for (const auto& c : cases) {
        // The button and its owner live through all cases, so the count starts afresh, and each
        // case must leave the button unpressed for the next.
        owner.clicks = 0;
        for (const auto& [message, point] : c.events)
            Stylus(message, point.first, point.second);
        EXPECT_EQ(owner.clicks, c.clicks) << c.name;
        EXPECT_FALSE(button.IsPressed()) << c.name;
        EXPECT_EQ(Shown(), NORMAL) << c.name;
    }
}

TEST_F(ButtonTest, ThePressedColumnShowsOnlyUntilTheStylusLeaves) {
    Stylus(WM_LBUTTONDOWN, 30, 30);
    EXPECT_EQ(Shown(), PRESSED);
    Stylus(WM_MOUSEMOVE, 35, 30);
    EXPECT_EQ(Shown(), PRESSED);
    Stylus(WM_MOUSEMOVE, 100, 30);
    EXPECT_EQ(Shown(), NORMAL);
    // Leaving ends the pressed state for good, yet a release here would still click, as the table
    // of the previous test shows.
    Stylus(WM_MOUSEMOVE, 30, 30);
    EXPECT_EQ(Shown(), NORMAL) << "moving back does not press again";
    EXPECT_EQ(button.OnMouseMove(30, 30), S_FALSE) << "an unpressed button ignores moves";
}

// A pressed button holds the stylus capture, so it hears the stylus leave and
// lift also outside a parent smaller than the screen, where the routing from
// the module would no longer reach it; a release over another button still
// clicks that one.
TEST_F(ButtonTest, APressedButtonFollowsTheStylusOutOfItsParent) {
    // The view covers 100 to 140 both ways with the inner button inside it; the other button lies
    // below, outside the view, as a child of the module.
    CWidget view;
    CButton inner, other;
    Owner innerOwner, otherOwner;
    ASSERT_EQ(view.Create({100, 100, 140, 140}), S_OK);
    ASSERT_EQ(inner.Create(u"", {110, 110, 130, 126}, skin.get(), &font), S_OK);
    ASSERT_EQ(other.Create(u"", {100, 200, 140, 216}, skin.get(), &font), S_OK);
    ASSERT_EQ(inner.SetHandler(EVT_CLICKED, &innerOwner, &Owner::OnClicked), S_OK);
    ASSERT_EQ(other.SetHandler(EVT_CLICKED, &otherOwner, &Owner::OnClicked), S_OK);
    ASSERT_EQ(view.AddChild(&inner), S_OK);
    ASSERT_EQ(module.AddChild(&view), S_OK);
    ASSERT_EQ(module.AddChild(&other), S_OK);
    for (CControl* c :
         {static_cast<CControl*>(&view), static_cast<CControl*>(&inner), static_cast<CControl*>(&other)})
        ASSERT_EQ(c->SetVisible(true), S_OK);
    // Every case starts with a press on the inner button. In the third the move has already ended
    // that press, and the release back on the button clicks all the same. In the last two the
    // release goes to the button under the stylus, not to the one that was pressed.
    const struct {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::pair<int, int>>> events;
        int innerClicks, otherClicks;
    } cases[] = {
        {"out of the view, lifted there", {{WM_MOUSEMOVE, {200, 120}}, {WM_LBUTTONUP, {200, 120}}}, 0, 0},
        {"lifted out of the view without a move", {{WM_LBUTTONUP, {5, 300}}}, 0, 0},
        {"out and back into the view", {{WM_MOUSEMOVE, {200, 120}}, {WM_LBUTTONUP, {120, 118}}}, 1, 0},
        {"lifted on another button", {{WM_MOUSEMOVE, {120, 205}}, {WM_LBUTTONUP, {120, 205}}}, 0, 1},
        {"lifted on another button without a move", {{WM_LBUTTONUP, {120, 205}}}, 0, 1},
    };
    for (const auto& c : cases) {
        innerOwner.clicks = otherOwner.clicks = 0;
        Stylus(WM_LBUTTONDOWN, 120, 118);
        ASSERT_TRUE(inner.IsPressed()) << c.name;
        EXPECT_EQ(app.GetStylusCapture(), &inner) << c.name;
        for (const auto& [message, point] : c.events)
            Stylus(message, point.first, point.second);
        EXPECT_FALSE(inner.IsPressed()) << c.name;
        // The capture must be gone after each case, or the next events would still go to the inner
        // button.
        EXPECT_EQ(app.GetStylusCapture(), nullptr) << c.name;
        EXPECT_EQ(innerOwner.clicks, c.innerClicks) << c.name;
        EXPECT_EQ(otherOwner.clicks, c.otherClicks) << c.name;
        ASSERT_EQ(module.DrawDirty(), S_OK);
        EXPECT_EQ(PixelAt(inner.GetSurface(), 19, 15), NORMAL) << c.name;
    }
}

TEST_F(ButtonTest, ADisabledButtonShowsColumnThreeAndNeverClicks) {
    Stylus(WM_LBUTTONDOWN, 30, 30);
    // Disabled in the middle of a press: the release that follows must still end the pressed
    // state, but without a click.
    button.SetDisabled(true);
    EXPECT_EQ(Shown(), DISABLED) << "disabled wins over pressed";
    Stylus(WM_LBUTTONUP, 30, 30);
    Tap(30, 30);
    EXPECT_EQ(button.OnLButtonDblClk(30, 30), S_FALSE);
    EXPECT_EQ(owner.clicks, 0);
    EXPECT_FALSE(button.IsPressed()) << "the stylus was lifted";

    // Enabled again before it is hidden, so that only being hidden can hold back the click.
    button.SetDisabled(false);
    ASSERT_EQ(button.SetVisible(false), S_OK);
    Tap(30, 30);
    EXPECT_EQ(owner.clicks, 0) << "a hidden button does not click";
}

TEST_F(ButtonTest, ADoubleTapNeitherPressesNorClicks) {
    // A double tap on the button is consumed without effect; one outside it is left to others with
    // S_FALSE.
    EXPECT_EQ(button.OnLButtonDblClk(30, 30), S_OK);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(owner.clicks, 0);
    EXPECT_EQ(button.OnLButtonDblClk(0, 0), S_FALSE);
}

// The first tap succeeds and is logged. The second reaches the handler too, hence two clicks, but
// its error ends the release before the log line and the repaint request. The pressed state is
// cleared even so.
TEST_F(ButtonTest, AFailingHandlerStopsTheRelease) {
    trace::EnableCapture();
    ASSERT_EQ(button.SetText(u"Go"), S_OK);
    Tap(30, 30);
    owner.result = E_FAIL;
    Stylus(WM_LBUTTONDOWN, 30, 30);
    // Clears the dirty flag set by the press, so that the check below can tell whether the release
    // asked for another repaint.
    EXPECT_EQ(module.DrawDirty(), S_OK);
    // Called directly because the test needs the handler's error as the return value.
    EXPECT_EQ(button.OnLButtonUp(30, 30), E_FAIL);
    const std::u16string log = trace::TakeCaptured();
    trace::Disable();
    EXPECT_EQ(owner.clicks, 2);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_FALSE(button.IsDirty()) << "the repaint request is skipped";
    const std::u16string line = u"Button 'Go' clicked\n";
    // Equal first and last positions mean at most one occurrence. They would also be equal if the
    // line were missing, which the next check rules out.
    EXPECT_EQ(log.find(line), log.rfind(line)) << "logged for the first click only";
    EXPECT_NE(log.find(line), std::u16string::npos);
}

TEST_F(ButtonTest, TheLabelIsCentredAndSinksByAPixelWhilePressed) {
    ASSERT_EQ(button.SetText(u"X"), S_OK);
    // Repaints, then scans row 8 for the first pixel that has neither skin colour, which is the
    // left edge of the label; -1 means that no label was found.
    const auto labelColumn = [&] {
        EXPECT_EQ(module.DrawDirty(), S_OK);
        for (std::int32_t x = 0; x < 40; ++x)
            if (PixelAt(button.GetSurface(), x, 8) != NORMAL && PixelAt(button.GetSurface(), x, 8) != PRESSED)
                return x;
        return -1;
    };
    // "X" measures 5 inside the label box (1, 1, 39, 15): it starts at 1 + (38 - 5) / 2.
    EXPECT_EQ(labelColumn(), 17);
    Stylus(WM_LBUTTONDOWN, 30, 30);
    EXPECT_EQ(labelColumn(), 18);
}

// Create accepts a missing picture, and the failure appears only on drawing. The dirty flag is
// cleared although nothing could be drawn.
TEST_F(ButtonTest, AButtonWithoutPictureFailsToDraw) {
    CButton bare;
    ASSERT_EQ(bare.Create(u"", {0, 0, 10, 10}, nullptr, &font), S_OK);
    ASSERT_EQ(bare.SetVisible(true), S_OK);
    EXPECT_EQ(bare.DrawDirty(), E_FAIL);
    EXPECT_FALSE(bare.IsDirty());
}

TEST_F(ButtonTest, ACheckBoxTogglesOnReleaseAnywhereOnItAndOnlyThenReports) {
    // Two columns are enough here: the first for unchecked, the second for checked.
    auto boxSkin = uitest::MakeColumns(8, 8, {NORMAL, PRESSED});
    CCheckBox box;
    ASSERT_EQ(box.Create(u"X", {100, 100, 160, 110}, boxSkin.get(), &font), S_OK);
    ASSERT_EQ(box.SetHandler(EVT_CLICKED, &owner, &Owner::OnClicked), S_OK);
    ASSERT_EQ(box.SetVisible(true), S_OK);
    ASSERT_EQ(module.AddChild(&box), S_OK);

    ASSERT_EQ(module.DrawDirty(), S_OK);
    EXPECT_EQ(PixelAt(box.GetSurface(), 0, 0), NORMAL) << "the unchecked half";
    Stylus(WM_LBUTTONDOWN, 104, 104);
    EXPECT_FALSE(box.IsChecked()) << "not on press";
    // The box takes x 0 to 7 of the control and the gap 8 to 11, so this point, at 10, is in the
    // gap, and the label starts at 12.
    Stylus(WM_LBUTTONUP, 110, 104); // the 4-pixel gap beside the box
    EXPECT_TRUE(box.IsChecked());
    // Holds only if the box toggles before it calls the handler.
    EXPECT_TRUE(owner.checkedSeen) << "the handler sees the new state";
    ASSERT_EQ(module.DrawDirty(), S_OK);
    EXPECT_EQ(PixelAt(box.GetSurface(), 0, 0), PRESSED) << "the checked half";
    EXPECT_NE(PixelAt(box.GetSurface(), 12, 0), 0) << "the label right of the gap";

    // Row 9 of the control is below the 8-pixel box, so the whole rectangle takes the tap.
    Tap(150, 109); // on the label
    EXPECT_FALSE(box.IsChecked());
    EXPECT_EQ(owner.clicks, 2);
    ASSERT_EQ(box.SetChecked(true), S_OK);
    EXPECT_EQ(owner.clicks, 2) << "SetChecked reports nothing";
    EXPECT_EQ(box.OnMouseMove(104, 104), S_FALSE);

    box.SetDisabled(true);
    Tap(104, 104);
    // Still set from SetChecked above; a toggle by the disabled box would have cleared it.
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(owner.clicks, 2);
}

TEST_F(ButtonTest, APanelHandsEveryEventToAllChildrenAndConsumesIt) {
    CPanel panel;
    CButton other;
    Owner second;
    ASSERT_EQ(panel.Create({0, 0, 10, 10}), S_OK);
    ASSERT_EQ(other.Create(u"", {100, 100, 120, 120}, skin.get(), &font), S_OK);
    ASSERT_EQ(other.SetVisible(true), S_OK);
    ASSERT_EQ(other.SetHandler(EVT_CLICKED, &second, &Owner::OnClicked), S_OK);
    // The panel is hidden and the point lies outside it: every child still sees the event.
    ASSERT_EQ(panel.AddChild(&button), E_INVALIDARG) << "the button already has a parent";
    ASSERT_EQ(panel.AddChild(&other), S_OK);
    // The release clicks although no press came before it, as the place of the release decides.
    EXPECT_EQ(panel.OnLButtonUp(110, 110), S_OK);
    EXPECT_EQ(second.clicks, 1);
    // The point misses the child, and the panel still reports the event as handled.
    EXPECT_EQ(panel.OnLButtonDown(200, 200), S_OK) << "handled whatever the children say";
    second.result = E_OUTOFMEMORY;
    // A child's error is the exception: it is passed on to the caller instead of S_OK.
    EXPECT_EQ(panel.OnLButtonUp(110, 110), E_OUTOFMEMORY);
}

} // namespace
