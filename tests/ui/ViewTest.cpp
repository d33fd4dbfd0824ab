/*
 * Checks two views that move through more content than fits: one scrolls lines of text, the other
 * turns pages. Taps, keys and the wheel go through the application to a module and on to the view,
 * which changes its first line or its current page and then shows or hides its arrows to match.
 * The module counts the tap sounds it is asked for, which tells the user's steps from scrolling by
 * a call. A common fixture prepares skin, font and module, and one fixture for each view adds the
 * control to it.
 */
#include "UiTestSupport.h"

#include "platform/Keys.h"
#include "ui/CModule.h"
#include "ui/CPagedView.h"
#include "ui/CTextView.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using uitest::PixelAt;

class ViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        skin = uitest::MakeColumns(4, 4, {0x0011, 0x0022, 0x0033, 0x0044});
        // Cells of 8 x 10; "a" is 3 wide and "T" 4 wide.
        sheet = uitest::MakeFontSheet(8, 10, {{'a', 0, 3}, {'T', 0, 4}});
        ASSERT_EQ(font.SetPicture(sheet.get()), S_OK);
        ASSERT_EQ(module.Create({}), S_OK);
        ASSERT_EQ(module.SetVisible(true), S_OK);
        ASSERT_EQ(module.SetRect(0, 0, 240, 320), S_OK);
        EXPECT_EQ(app.SetRootControl(&module), S_OK);
    }
    // Pixels of a row of a control's surface that differ from the background.
    static int LitIn(const CControl& c, std::int32_t y, std::uint16_t background = 0, std::int32_t x0 = 0,
                     std::int32_t x1 = -1) {
        // A negative x1 stands for the right edge of the surface. The range takes in x0 and leaves
        // out x1.
        if (x1 < 0)
            x1 = c.GetSurface().Width();
        int n = 0;
        for (std::int32_t x = x0; x < x1; ++x)
            n += PixelAt(c.GetSurface(), x, y) != background ? 1 : 0;
        return n;
    }

    // A screen that counts the taps its toolkit controls ask it to sound.
    struct TapCountingModule : CModule {
        // Counts instead of playing, so a test can tell whether a step was asked for by an arrow
        // or a key.
        void PlayTapSound() override { ++taps; }
        int taps = 0;
    };

    std::unique_ptr<CImage> skin, sheet;
    CBitmapFont font;
    TapCountingModule module;
};

// Line i holds i + 1 letters, so the top line drawn tells which one it is.
CString NumberedLines(int count) {
    // For 3 the text is "a", "aa" and "aaa" on lines of their own. Ten letters measure 10 * 4 =
    // 40, well inside the 80 pixels at which the text view wraps, so one numbered line stays one
    // line on screen.
    CString text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += u'\n';
        text += CString(static_cast<std::size_t>(i + 1), u'a');
    }
    return text;
}

class TextViewTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // 40 high: four lines of 10 fit.
        ASSERT_EQ(view.Create({20, 30, 120, 70}, skin.get(), &font), S_OK);
        ASSERT_EQ(view.SetVisible(true), S_OK);
        ASSERT_EQ(module.AddChild(&view), S_OK);
    }
    bool UpShown() { return view.GetUpButton().IsVisible() == S_OK; }
    bool DownShown() { return view.GetDownButton().IsVisible() == S_OK; }
    // How many letters the top line shows.
    int TopLine() {
        // Drawing first is needed, as the pixels would otherwise show the position before the last
        // scroll. Each letter lights 3 pixels, so 21 lit pixels mean 7 letters, the line at index
        // 6.
        EXPECT_EQ(module.DrawDirty(), S_OK);
        return LitIn(view, 0) / 3;
    }

    CTextView view;
};

TEST_F(TextViewTest, ArrowsFollowTheScrollPositionAndScrollByOneLine) {
    // Each arrow is 16 x 16 at the right edge: 120 - 16 = 104 across, and 70 - 16 = 54 for the
    // lower one.
    EXPECT_EQ(view.GetUpButton().GetRect(), Rect({104, 30, 120, 46}));
    EXPECT_EQ(view.GetDownButton().GetRect(), Rect({104, 54, 120, 70}));
    ASSERT_EQ(view.SetText(NumberedLines(10)), S_OK);
    EXPECT_EQ(view.GetVisibleLineCount(), 4u);
    EXPECT_FALSE(UpShown());
    EXPECT_TRUE(DownShown());
    EXPECT_EQ(TopLine(), 1);

    // With ten lines and four in view the last first line is 10 - 4 = 6, so six taps lead exactly
    // to the end, where the down arrow hides.
    for (int i = 0; i < 6; ++i)
        Tap(110, 60); // the down arrow
    EXPECT_EQ(module.taps, 6) << "each arrow tap sounds";
    EXPECT_EQ(view.GetFirstLine(), 6u);
    EXPECT_FALSE(DownShown());
    EXPECT_TRUE(UpShown());
    EXPECT_EQ(TopLine(), 7);
    // At the end the call still succeeds and just moves nothing.
    ASSERT_EQ(view.ScrollDown(), S_OK);
    EXPECT_EQ(view.GetFirstLine(), 6u) << "the last four lines stay in view";

    Tap(110, 35); // the up arrow
    EXPECT_EQ(module.taps, 7) << "scrolling by a call is silent, the up arrow taps";
    EXPECT_EQ(TopLine(), 6);
    EXPECT_TRUE(UpShown());
    EXPECT_TRUE(DownShown());

    // A new text starts at its first line again.
    ASSERT_EQ(view.SetText(NumberedLines(3)), S_OK);
    EXPECT_EQ(view.GetFirstLine(), 0u);
    EXPECT_FALSE(UpShown()) << "fewer lines than fit: no arrows";
    EXPECT_FALSE(DownShown());
    EXPECT_EQ(TopLine(), 1);
}

// Three lines a notch, held between the first and the last screenful; the
// arrows show as the arrow buttons leave them, and a wheel makes no tap.
TEST_F(TextViewTest, WheelScrollsThreeLinesANotchBetweenTheEnds) {
    ASSERT_EQ(view.SetText(NumberedLines(10)), S_OK); // first lines 0 to 6
    const struct {
        int notches;
        std::uint32_t first;
        bool up, down;
    } steps[] = {
        {-1, 3, true, true},  {-1, 6, true, false}, {-1, 6, true, false}, {1, 3, true, true},
        {-2, 6, true, false}, {5, 0, false, true},  {1, 0, false, true},
    };
    for (const auto& s : steps) {
        // Negative notches go down. The third step would lead from 6 to 9 and is held at 6; five
        // notches up from 6 would give 6 - 15 = -9 and are held at 0.
        Wheel(60, 50, s.notches);
        EXPECT_EQ(view.GetFirstLine(), s.first) << s.notches;
        EXPECT_EQ(TopLine(), static_cast<int>(s.first) + 1) << "repainted";
        EXPECT_EQ(UpShown(), s.up) << s.first;
        EXPECT_EQ(DownShown(), s.down) << s.first;
    }
    // The pointer is over a child button here, and the view scrolls all the same.
    Wheel(110, 60, -1); // over the down arrow
    EXPECT_EQ(view.GetFirstLine(), 3u);
    Wheel(10, 50, -1); // beside the view
    EXPECT_EQ(view.GetFirstLine(), 3u);
    EXPECT_EQ(module.taps, 0);
}

// Up and Down are the arrows: they scroll, sound, and stop where the arrows go.
TEST_F(TextViewTest, UpAndDownKeysDoWhatTheArrowsDo) {
    ASSERT_EQ(view.SetText(NumberedLines(6)), S_OK);
    Key(VK_UP);
    EXPECT_EQ(module.taps, 0) << "at the top: no arrow, no sound";
    for (int i = 0; i < 3; ++i)
        Key(VK_DOWN);
    // Six lines with four in view leave 2 as the last first line. The third Down finds no arrow,
    // so it neither scrolls nor sounds, and the taps stay at 2.
    EXPECT_EQ(view.GetFirstLine(), 2u);
    EXPECT_FALSE(DownShown());
    EXPECT_EQ(module.taps, 2);
    Key(VK_UP | KEYMOD_CTRL);
    EXPECT_EQ(view.GetFirstLine(), 2u) << "not with a modifier";
    Key(VK_UP);
    EXPECT_EQ(view.GetFirstLine(), 1u);
    ASSERT_EQ(view.SetVisible(false), S_OK);
    Key(VK_UP);
    EXPECT_EQ(view.GetFirstLine(), 1u) << "not while hidden";
}

TEST_F(TextViewTest, TextIsWrappedTwentyPixelsInsideTheWidth) {
    // "aaa" measures 12 and a space 5: 80 pixels hold four words on a line.
    ASSERT_EQ(view.SetText(u"aaa aaa aaa aaa aaa aaa"), S_OK);
    // The view is 100 wide, so lines may take 80. With its space each word counts 17: four make 68
    // and a fifth would make 85.
    EXPECT_EQ(view.GetLines(), (std::vector<CString>{u"aaa aaa aaa aaa", u"aaa aaa"}));
    view.SetTextFlags(TEXT_HCENTER);
    // SetRect takes a width and a height, where Create takes the right and bottom edges. The new
    // width of 60 leaves 40 for text, which is two words a line.
    ASSERT_EQ(view.SetRect(20, 30, 60, 40), S_OK);
    EXPECT_EQ(view.GetLines().size(), 3u) << "wrapped again to the new width";
    ASSERT_EQ(module.DrawDirty(), S_OK);
    EXPECT_EQ(LitIn(view, 0, 0, 0, 10), 0) << "centred lines leave the left edge clear";
}

TEST_F(TextViewTest, AFontWithoutLinesShowsNothingAndDoesNotDivideByZero) {
    auto flat = uitest::MakePicture(16, 8, 0x7FFF, 255); // cells 1 x 0
    CBitmapFont empty;
    ASSERT_EQ(empty.SetPicture(flat.get()), S_OK);
    ASSERT_EQ(FontHeight(&empty), 0u);
    CTextView bare;
    ASSERT_EQ(bare.Create({0, 0, 50, 50}, skin.get(), &empty), S_OK);
    ASSERT_EQ(bare.SetVisible(true), S_OK);
    ASSERT_EQ(bare.SetText(NumberedLines(5)), S_OK);
    // No line height means that no line fits, so the count is 0. The scroll and the second draw
    // below must cope with that as well.
    EXPECT_EQ(bare.GetVisibleLineCount(), 0u);
    EXPECT_EQ(bare.DrawDirty(), S_OK);
    EXPECT_EQ(bare.ScrollDown(), S_OK);
    EXPECT_EQ(bare.DrawDirty(), S_OK);
}

// Writes its activations into a log shared by the pages, so the order between pages can be
// checked. The log pointer must be set before the page is added, because adding the first page
// activates it. Setting activateResult makes an activation fail on demand.
class TestPage : public CPage {
public:
    std::string name;
    std::vector<std::string>* log = nullptr;
    HRESULT activateResult = S_OK;

    HRESULT OnActivate() override {
        log->push_back("activate " + name);
        return activateResult;
    }
    HRESULT OnDeactivate() override {
        log->push_back("deactivate " + name);
        return S_OK;
    }
};

class PagedViewTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ASSERT_EQ(view.Create({0, 0, 200, 150}, &font, skin.get()), S_OK);
        // The arrows get their places when the screen lays the view out.
        ASSERT_EQ(view.SetRect(0, 0, 200, 150), S_OK);
        ASSERT_EQ(view.SetVisible(true), S_OK);
        ASSERT_EQ(module.AddChild(&view), S_OK);
        const char* names[] = {"one", "two", "three"};
        for (int i = 0; i < 3; ++i) {
            pages[i].name = names[i];
            pages[i].log = &log;
            // The titles are "T", "TT" and "TTT", so their width tells the pages apart. The pages
            // are not added here, as each test adds those it needs.
            ASSERT_EQ(pages[i].Create({}, CString(static_cast<std::size_t>(i + 1), u'T')), S_OK);
        }
    }
    bool PrevShown() { return view.GetPreviousButton().IsVisible() == S_OK; }
    bool NextShown() { return view.GetNextButton().IsVisible() == S_OK; }
    int ShownPages() {
        int n = 0;
        for (TestPage& p : pages)
            n += p.IsVisible() == S_OK ? 1 : 0;
        return n;
    }

    CPagedView view;
    TestPage pages[3];
    std::vector<std::string> log;
};

TEST_F(PagedViewTest, ASinglePageShowsNoArrows) {
    ASSERT_EQ(view.AddPage(&pages[0]), S_OK);
    EXPECT_FALSE(PrevShown());
    EXPECT_FALSE(NextShown());
    EXPECT_EQ(pages[0].IsVisible(), S_OK);
    // The strip takes the lowest 24 rows, so the page ends at 150 - 24 = 126.
    EXPECT_EQ(pages[0].GetRect(), Rect({0, 0, 200, 126})) << "above the strip";
    EXPECT_EQ(log, std::vector<std::string>{"activate one"});
    EXPECT_EQ(view.NextPage(), S_FALSE);
    EXPECT_EQ(view.PreviousPage(), S_FALSE);
}

TEST_F(PagedViewTest, ArrowsLeadThroughThePagesInOrder) {
    for (TestPage& p : pages)
        ASSERT_EQ(view.AddPage(&p), S_OK);
    EXPECT_EQ(view.GetPreviousButton().GetRect(), Rect({0, 126, 24, 150}));
    EXPECT_EQ(view.GetNextButton().GetRect(), Rect({176, 126, 200, 150}));
    EXPECT_FALSE(PrevShown());
    EXPECT_TRUE(NextShown());

    // Adding the first page has already logged its activation, which would otherwise stand before
    // the two entries expected here.
    log.clear();
    Tap(190, 140);
    EXPECT_EQ(view.GetCurrentIndex(), 1u);
    // The old page is deactivated before the new one is activated.
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate one", "activate two"}));
    EXPECT_TRUE(PrevShown());
    EXPECT_TRUE(NextShown());
    EXPECT_EQ(ShownPages(), 1);
    EXPECT_EQ(pages[1].GetRect(), Rect({0, 0, 200, 126}));

    Tap(190, 140);
    EXPECT_EQ(view.GetCurrentIndex(), 2u);
    EXPECT_TRUE(PrevShown());
    EXPECT_FALSE(NextShown());
    Tap(10, 140);
    EXPECT_EQ(view.GetCurrentIndex(), 1u);
    EXPECT_EQ(module.taps, 3) << "each arrow tap sounds";
    EXPECT_EQ(pages[1].IsVisible(), S_OK);
    EXPECT_EQ(ShownPages(), 1);
}

TEST_F(PagedViewTest, LeftAndRightKeysDoWhatTheArrowsDo) {
    for (TestPage& p : pages)
        ASSERT_EQ(view.AddPage(&p), S_OK);
    // On the first page there is nothing to the left, so this key neither moves nor sounds. Of the
    // three steps right only two are possible, and with the one back that makes 3 sounds.
    Key(VK_LEFT);
    EXPECT_EQ(view.GetCurrentIndex(), 0u);
    for (int i = 0; i < 3; ++i)
        Key(VK_RIGHT);
    EXPECT_EQ(view.GetCurrentIndex(), 2u);
    Key(VK_LEFT);
    EXPECT_EQ(view.GetCurrentIndex(), 1u);
    EXPECT_EQ(module.taps, 3) << "a sound for each step taken";
}

TEST_F(PagedViewTest, TheTitleOfThePageShownIsCentredInTheStrip) {
    for (TestPage& p : pages)
        ASSERT_EQ(view.AddPage(&p), S_OK);
    ASSERT_EQ(view.NextPage(), S_OK);
    ASSERT_EQ(module.DrawDirty(), S_OK);
    // "TT" measures 10 and spans 9 columns: it starts at 24 + (152 - 10) / 2 = 95.
    const std::int32_t row = 126 + 7;
    // The row is the top of the title, (24 - 10) / 2 = 7 below the strip's edge. Two letters light
    // 2 * 4 = 8 pixels. Both arrows are showing, yet nothing else in the row differs, so they are
    // not part of the view's own surface.
    EXPECT_EQ(LitIn(view, row, CPagedView::STRIP_COLOUR), 8);
    // The range covers the 9 columns of the title, 4 + 1 + 4, and holds all 8 lit pixels, which
    // fixes its place to the pixel.
    EXPECT_EQ(LitIn(view, row, CPagedView::STRIP_COLOUR, 95, 104), 8);
    EXPECT_EQ(PixelAt(view.GetSurface(), 60, row), CPagedView::STRIP_COLOUR);
    EXPECT_EQ(PixelAt(view.GetSurface(), 60, 100), 0) << "clear above the strip";
}

TEST_F(PagedViewTest, APageThatFailsToActivateCannotLeadPastTheLastPage) {
    // Set before the page is reached, because its result is read at activation.
    pages[1].activateResult = E_FAIL;
    ASSERT_EQ(view.AddPage(&pages[0]), S_OK);
    ASSERT_EQ(view.AddPage(&pages[1]), S_OK);
    EXPECT_EQ(view.NextPage(), E_FAIL);
    // The index has moved on although activation failed, so the view already stands on the last
    // page while the next arrow still shows.
    EXPECT_EQ(view.GetCurrentIndex(), 1u);
    EXPECT_TRUE(NextShown()) << "the arrows were not updated after the failure";
    // That arrow can still be tapped, so the limit has to come from the index and not from the
    // arrow being hidden.
    Tap(190, 140);
    EXPECT_EQ(view.NextPage(), S_FALSE);
    EXPECT_EQ(view.GetCurrentIndex(), 1u);
    pages[1].activateResult = S_OK;
    // Going back succeeds and brings the arrows up to date again.
    EXPECT_EQ(view.PreviousPage(), S_OK);
    EXPECT_EQ(view.GetCurrentIndex(), 0u);
    EXPECT_FALSE(PrevShown());
}

} // namespace
