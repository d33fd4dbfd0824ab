/*
 * Exercises the help screen through its public controls: which page it opens on, how its texts
 * wrap and scroll, and where its parts lie at two densities and after a turn. A test usually
 * prepares the app's language text or handover flag, shows the screen, acts through taps or
 * commands, then compares page, lines, rectangles, sounds and posted commands. Language text and
 * the handover flag have to be set before the step that reads them, since a page keeps the texts
 * it was built with.
 */
#include "ScreenTest.h"

#include "screens/CHelpModule.h"
#include "services/CLanguageManager.h"

namespace {

using namespace screentest;

bool Visible(const CControl& c) {
    // Looks at the control's own flag only, so a control counts as visible here whatever its
    // parent's state.
    return (c.GetFlags() & CControl::FLAG_VISIBLE) != 0;
}

class HelpModuleTest : public ScreenTest {
protected:
    // Sends an orientation command straight to the app, then pumps the waiting messages so that
    // the new layout is in place before the caller reads rectangles. A failed assertion leaves
    // only this helper, not the calling test.
    void Turn(std::uint32_t code) {
        CCommand c;
        c.code = code;
        ASSERT_EQ(app->OnCommand(&c), S_OK);
        app->PumpReadyMessages();
    }
};

TEST_F(HelpModuleTest, OpensOnAboutWithTheTitleAndVersion) {
    CHelpModule* help = Show<CHelpModule>();
    ASSERT_NE(help, nullptr);
    CPagedView& view = help->GetPagedView();
    EXPECT_EQ(view.GetCurrentPage(), &help->GetAboutPage());
    EXPECT_EQ(help->GetAboutPage().GetTitle(), CString(u"About"));
    EXPECT_EQ(help->GetHelpPage().GetTitle(), CString(u"Help"));
    // The first page has nothing before it, so only the next arrow may show; paging does not wrap
    // round.
    EXPECT_FALSE(Visible(view.GetPreviousButton()));
    EXPECT_TRUE(Visible(view.GetNextButton()));
    EXPECT_FALSE(help->GetHelpPage().IsBuilt()) << "texts are read when a page is first shown";
    CTextView& title = help->GetAboutPage().GetTitleView();
    EXPECT_EQ(title.GetLines(), (std::vector<CString>{u"Jadewick CE", u"Version 1.2.7"}));
    EXPECT_FALSE(help->GetAboutPage().GetCreditsView().GetLines().empty());
}

// The credits in the shipped small font: every line breaks between the same
// words on both screens, and none is empty (a word wider than the view, such as
// a long address, would get an empty line before it).
TEST_F(HelpModuleTest, CreditsWrapAlikeOnBothScreensInTheShippedFonts) {
    std::vector<CString> lines[2];
    for (int i = 0; i < 2; ++i) {
        const std::int32_t dpi = i ? 192 : 96;
        // The size grows with the density, 240 by 320 at 96 dpi and 480 by 640 at 192, so both
        // runs have the same room in relation to the text.
        Restart({240 * dpi / 96, 320 * dpi / 96, dpi, 0, true});
        CHelpModule* help = Show<CHelpModule>();
        ASSERT_NE(help, nullptr);
        lines[i] = help->GetAboutPage().GetCreditsView().GetLines();
        for (const CString& line : lines[i])
            EXPECT_FALSE(line.IsEmpty()) << dpi << " dpi";
    }
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(lines[0].size(), 5u);
}

TEST_F(HelpModuleTest, UndefinedVersionLeavesTheProductLineAndTheNumber) {
    // Only the variables are registered and no text is loaded, so the word before the number is
    // empty while its separating space stays: " 1.2.7".
    CLanguageManager empty;
    ASSERT_EQ(empty.RegisterVariables(), S_OK);
    EXPECT_EQ(CAboutPage::TitleText(empty), CString(u"Jadewick CE\n 1.2.7\n"));
}

// F1 on the game screen asks for the help itself, with the keys after the rules.
TEST_F(HelpModuleTest, AskedFromTheGameOpensOnTheHelpWithTheKeys) {
    app->GetLanguage().LoadLanguageText("help=Rules\nhelp_keys=Keys\n");
    // Has to be set before the screen is shown; opening consumes it, which is why the second Show
    // lands on About.
    app->GetHandover().helpPage = true;
    CHelpModule* help = Show<CHelpModule>();
    ASSERT_EQ(help->GetPagedView().GetCurrentPage(), &help->GetHelpPage());
    // The empty entry is the blank line that separates the rules from the keys.
    EXPECT_EQ(help->GetHelpPage().GetHelpView().GetLines(), (std::vector<CString>{u"Rules", u"", u"Keys"}));
    EXPECT_FALSE(app->GetHandover().helpPage);
    EXPECT_TRUE(sound.played.empty());
    CHelpModule* again = Show<CHelpModule>();
    EXPECT_EQ(again->GetPagedView().GetCurrentPage(), &again->GetAboutPage()) << "asked once";
}

TEST_F(HelpModuleTest, BackButtonReturnsToTheMenu) {
    CHelpModule* help = Show<CHelpModule>();
    TapMiddle(help->GetBackButton());
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_TAP}));
    // The button's effect is checked as a posted command, so the test needs no menu screen.
    EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{CMD_MAIN_MENU}));
}

// Line feeds of the language file start lines; the arrows scroll to the last line.
TEST_F(HelpModuleTest, HelpTextScrollsToItsEnd) {
    std::string text = "help=";
    // The doubled backslash puts a two-character \n escape into the value, which becomes a line
    // feed when loaded; a real line feed would end the entry instead.
    for (int i = 1; i <= 40; ++i)
        text += "Line " + std::to_string(i) + "\\n";
    text += "The end\nhelp_keys=\n";
    app->GetLanguage().LoadLanguageText(text);
    CHelpModule* help = Show<CHelpModule>();
    TapMiddle(help->GetPagedView().GetNextButton());
    ASSERT_EQ(help->GetPagedView().GetCurrentPage(), &help->GetHelpPage());
    CTextView& view = help->GetHelpPage().GetHelpView();
    // 40 numbered lines plus "The end" make 41, so an empty help_keys adds neither a blank line
    // nor a line of its own.
    ASSERT_EQ(view.GetLines().size(), 41u);
    EXPECT_EQ(view.GetLines()[0], CString(u"Line 1"));
    const std::uint32_t visible = view.GetVisibleLineCount();
    ASSERT_GT(visible, 0u);
    ASSERT_LT(visible, 41u);
    EXPECT_FALSE(Visible(view.GetUpButton()));
    int taps = 0;
    // The limit of 100 taps stops the loop if the down arrow never hides.
    while (Visible(view.GetDownButton()) && taps < 100) {
        TapMiddle(view.GetDownButton());
        ++taps;
    }
    // Each tap moves one line: with 12 lines visible, for example, 29 taps bring the first line to
    // 29, and 29 + 12 = 41.
    EXPECT_EQ(taps, int(41 - visible));
    EXPECT_EQ(view.GetFirstLine() + visible, 41u) << "the last line is the bottom one";
    EXPECT_TRUE(Visible(view.GetUpButton()));
    // The page arrow and every scroll arrow tap, like the screen's own buttons.
    EXPECT_EQ(sound.played, std::vector<std::int32_t>(std::size_t(taps) + 1, SOUND_TAP));
}

// Turned while it shows, the screen places both pages again without reading
// the About texts anew.
TEST_F(HelpModuleTest, TurningPlacesThePagesAgainAndKeepsTheAboutTexts) {
    CHelpModule* help = Show<CHelpModule>();
    const CString title = help->GetAboutPage().GetTitleView().GetText();
    // Changes the version text after About was built, so a title that were read again on turning
    // would differ from the saved one.
    app->GetLanguage().LoadLanguageText("version=Release\n");
    EXPECT_EQ(help->GetPagedView().GetRect(), (Rect{10, 90, 230, 310}));

    Turn(CMD_ORIENTATION_90);
    EXPECT_EQ(help->GetPagedView().GetRect(), (Rect{90, 10, 310, 230}));
    EXPECT_EQ(help->GetBackButton().GetRect(), (Rect{10, 10, 80, 30}));
    CAboutPage& about = help->GetAboutPage();
    // The page ends 24 above the paged view's bottom, 230 - 24 = 206, which leaves the strip where
    // the arrows lie.
    EXPECT_EQ(about.GetRect(), (Rect{90, 10, 310, 206}));
    const std::int32_t h = NORMAL_CELL;
    // The title is inset by 5 and is two text rows plus 10 high; the credits start 5 below it and
    // fill the page down to its bottom.
    EXPECT_EQ(about.GetTitleView().GetRect(), (Rect{95, 15, 305, 15 + 2 * h + 10}));
    EXPECT_EQ(about.GetCreditsView().GetRect(), (Rect{95, 15 + 2 * h + 15, 305, 206}));
    EXPECT_EQ(about.GetTitleView().GetText(), title);

    // Tap takes coordinates of the unturned screen, so turned (x, y) becomes (239 - y, x): (298,
    // 218) is tapped at (21, 298).
    Tap(240 - 1 - 218, 298); // the next arrow at (298, 218) of the turned screen
    ASSERT_EQ(help->GetPagedView().GetCurrentPage(), &help->GetHelpPage());
    EXPECT_EQ(help->GetHelpPage().GetHelpView().GetRect(), (Rect{95, 15, 305, 201}));
    Turn(CMD_ORIENTATION_0);
    // Turning back while Help shows must restore the upright place: the page is {10, 90, 230,
    // 286}, and an inset of 5 gives this rectangle.
    EXPECT_EQ(help->GetHelpPage().GetHelpView().GetRect(), (Rect{15, 95, 225, 281}));
}

TEST_F(HelpModuleTest, EveryPlaceDoublesAt192Dpi) {
    Restart({480, 640, 192, 0});
    CHelpModule* help = Show<CHelpModule>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->GetPagedView().GetRect(), (Rect{20, 180, 460, 620}));
    EXPECT_EQ(help->GetBackButton().GetRect(), (Rect{20, 120, 160, 160}));
    EXPECT_EQ(help->GetAboutPage().GetRect(), (Rect{20, 180, 460, 572}));
    // The inset doubles as well: the page top 180 plus 10, against 5 at 96 dpi.
    EXPECT_EQ(help->GetAboutPage().GetTitleView().GetRect().top, 190);
}

} // namespace
