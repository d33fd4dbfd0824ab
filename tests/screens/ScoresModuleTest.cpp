/*
 * Checks the scores screen: stepping through the layouts, the text lines it writes, the place of
 * its controls, and the way into a replay and back. A test that needs records puts them into the
 * score table of the application's board before Show builds the module and draws it. Taps and keys
 * then go in through the window procedure, and the outcome is read from control flags, surface
 * pixels and the two recorders. The command recorder stores codes without acting on them, so
 * leaving the screen shows as a posted command while the module stays up. Line and count texts are
 * checked directly through the module's static functions, without showing it.
 */
#include "ScreenTest.h"

#include "game/CBoard.h"
#include "game/TestBoards.h"
#include "screens/CScoresModule.h"
#include "screens/ScreenHandover.h"

namespace {

using namespace screentest;

// The fixture's glyphs are white; the backgrounds are darker in every channel.
bool IsText(std::uint16_t pixel) {
    // The pixel holds five bits per channel, so 31 is full. The brightest background channel is
    // 0xC0, which is 24 of 31, and the limit of 28 keeps it apart from white text.
    return ((pixel >> 10) & 31) >= 28 && ((pixel >> 5) & 31) >= 28 && (pixel & 31) >= 28;
}

bool Visible(const CControl& c) {
    return (c.GetFlags() & CControl::FLAG_VISIBLE) != 0;
}

// Builds a filled entry without setting any moves; a test that needs a replay adds them itself.
// The casts are needed because braces do not allow narrowing from int to int8_t.
CScoreEntry Entry(int days, int hours, int minutes, int seconds, const char16_t* name) {
    CScoreEntry e;
    e.empty = false;
    e.playerName = name;
    e.time = {std::int8_t(days), std::int8_t(hours), std::int8_t(minutes), std::int8_t(seconds)};
    return e;
}

// Records of layouts that were played once each.
void AddLayouts(CScoreTable& table, int count) {
    // The names differ by their number, so the table gets one record per pass; a count of 0 leaves
    // it as it was.
    for (int i = 0; i < count; ++i)
        table.CountPlayed(CString::Formatted(u"Layout %d", i));
}

class ScoresModuleTest : public ScreenTest {
protected:
    CScoreTable& Table() { return app->GetBoard().Scores(); }
    // Whether any text pixel lies on row y of the module's surface inside the content.
    bool TextOnRow(CScoresModule& scores, std::int32_t y) {
        // y is a row of the whole surface, not counted from the content's top. Only the columns
        // are limited to the content, so the caller must pass a row that exists.
        const CPixelBuffer& b = scores.GetSurface().Buffer();
        const Rect& c = scores.GetContentRect();
        for (std::int32_t x = c.left; x < c.right; ++x)
            if (IsText(b.Pixels()[std::int64_t(y) * b.Width() + x]))
                return true;
        return false;
    }
};

// Entry i of arrowsPerRecord is what must show while record i is up. Its length also sets how far
// the test walks, so the case without records still has one entry, for the blank screen.
struct ArrowCase {
    Device device;
    int records;
    std::vector<std::pair<bool, bool>> arrowsPerRecord; // previous, next
};

class ScoresArrowTest : public ScreenCaseTest<ArrowCase> {};

TEST_P(ScoresArrowTest, ShowOnlyWhereThereIsARecordToStepTo) {
    const ArrowCase& c = GetParam();
    AddLayouts(app->GetBoard().Scores(), c.records);
    CScoresModule* scores = Show<CScoresModule>();
    ASSERT_NE(scores, nullptr);
    for (std::size_t i = 0; i < c.arrowsPerRecord.size(); ++i) {
        EXPECT_EQ(scores->GetCurrentRecord(), i);
        EXPECT_EQ(Visible(scores->GetPreviousButton()), c.arrowsPerRecord[i].first) << i;
        EXPECT_EQ(Visible(scores->GetNextButton()), c.arrowsPerRecord[i].second) << i;
        // No tap after the last entry, since there is no further record to step to.
        if (i + 1 < c.arrowsPerRecord.size())
            TapMiddle(scores->GetNextButton());
    }
    // And back again, one tap sound each.
    sound.played.clear();
    // Starts at 1 because n records are n - 1 steps apart: three records take two taps back.
    for (std::size_t i = 1; i < c.arrowsPerRecord.size(); ++i)
        TapMiddle(scores->GetPreviousButton());
    EXPECT_EQ(scores->GetCurrentRecord(), 0u);
    // The parentheses make a list of size - 1 equal sounds: two for three records, none for zero
    // or one.
    EXPECT_EQ(sound.played, std::vector<std::int32_t>(c.arrowsPerRecord.size() - 1, SOUND_TAP));
    EXPECT_FALSE(Visible(scores->GetPreviousButton()));
    // Stepping stays inside the screen and must not ask for another one.
    EXPECT_TRUE(commands.posted.empty());
}

INSTANTIATE_TEST_SUITE_P(ScoresModuleTest, ScoresArrowTest,
                         ::testing::Values(ArrowCase{{}, 0, {{false, false}}},
                                           ArrowCase{{}, 1, {{false, false}}},
                                           ArrowCase{{}, 3, {{false, true}, {true, true}, {true, false}}}),
                         [](const ::testing::TestParamInfo<ArrowCase>& param) {
                             // The cases share the default device, so the record count is what
                             // makes their names differ.
                             return std::to_string(param.param.records) + "_records";
                         });

TEST_F(ScoresModuleTest, BackButtonReturnsToTheMenu) {
    CScoresModule* scores = Show<CScoresModule>();
    TapMiddle(scores->GetBackButton());
    // Comparing whole lists also catches a sound or a command that comes twice.
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_TAP}));
    EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{CMD_MAIN_MENU}));
}

// Left and Right step through the layouts as the arrows do.
TEST_F(ScoresModuleTest, LeftAndRightKeysStepThroughTheLayouts) {
    AddLayouts(Table(), 2);
    CScoresModule* scores = Show<CScoresModule>();
    // On the first layout Left has nowhere to go, so it must change nothing and make no sound.
    Key(VK_LEFT);
    EXPECT_FALSE(Visible(scores->GetPreviousButton())) << "the first layout";
    Key(VK_RIGHT);
    EXPECT_TRUE(Visible(scores->GetPreviousButton()));
    EXPECT_FALSE(Visible(scores->GetNextButton())) << "the last layout";
    Key(VK_LEFT);
    EXPECT_FALSE(Visible(scores->GetPreviousButton()));
    // Three keys but two sounds: the first Left did not step.
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_TAP, SOUND_TAP}));
}

// Escape is the back button, unless a box is up: then it answers the box.
TEST_F(ScoresModuleTest, EscapeGoesBackUnlessABoxIsUp) {
    CScoresModule* scores = Show<CScoresModule>();
    Key(VK_ESCAPE | KEYMOD_SHIFT);
    EXPECT_TRUE(commands.posted.empty()) << "not with a modifier";

    ASSERT_EQ(scores->ShowNotice(u"Note."), S_OK);
    Key(VK_ESCAPE);
    EXPECT_FALSE(Visible(scores->GetNotice())) << "the box's OK";
    EXPECT_TRUE(commands.posted.empty());

    // Drops whatever answering the box played, so that the check below sees the second Escape
    // alone.
    sound.played.clear();
    Key(VK_ESCAPE);
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_TAP}));
    EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{CMD_MAIN_MENU}));
}

TEST_F(ScoresModuleTest, TimesUseTheFormatOfTheirLargestUnit) {
    // The largest unit that is not zero picks the format: 1 hour gives "1:02:03", 2 days give "2d
    // 03:04:05", and below an hour minutes and seconds remain, down to "0:00". An empty name keeps
    // the space before it, while an empty entry gives no text at all.
    struct Case {
        CScoreEntry entry;
        const char16_t* line;
    } cases[] = {
        {Entry(0, 1, 2, 3, u"Ann"), u"1:02:03 Ann"},  {Entry(0, 0, 5, 7, u"Bo"), u"5:07 Bo"},
        {Entry(0, 0, 0, 0, u"Quick"), u"0:00 Quick"}, {Entry(2, 3, 4, 5, u"Cy"), u"2d 03:04:05 Cy"},
        {Entry(0, 0, 1, 1, u""), u"1:01 "},           {CScoreEntry{}, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CScoresModule::EntryLine(c.entry, app->GetLanguage()), CString(c.line))
            << CString(c.line).ToUtf8();
}

// The counts are unsigned: from 2^31 on they must not show as negative; they
// are written in the language's digits and forms.
TEST_F(ScoresModuleTest, CountsShowAsUnsignedNumbers) {
    // 0x7FFFFFFF and 0x80000000 lie on both sides of the sign change, and 0xFFFFFFFF would read as
    // -1 if signed. %d groups the digits in the language's way, %u writes them plain.
    const struct {
        const char* texts;
        std::int32_t id;
        std::uint32_t count;
        const char16_t* line;
    } cases[] = {
        {"lbl_layout_played=Played %d", LANG_LBL_LAYOUT_PLAYED, 0, u"Played 0"},
        {"lbl_layout_played=Played %d", LANG_LBL_LAYOUT_PLAYED, 0x7FFFFFFFu, u"Played 2,147,483,647"},
        {"lbl_layout_played=Played %d", LANG_LBL_LAYOUT_PLAYED, 0x80000000u, u"Played 2,147,483,648"},
        {"lbl_layout_win=Won %d", LANG_LBL_LAYOUT_WIN, 0xFFFFFFFFu, u"Won 4,294,967,295"},
        {"lbl_layout_win=Won %u", LANG_LBL_LAYOUT_WIN, 0xFFFFFFFFu, u"Won 4294967295"},
        {"language_code=de\nlbl_layout_win=Gewonnen: %d", LANG_LBL_LAYOUT_WIN, 1234, u"Gewonnen: 1.234"},
    };
    for (const auto& c : cases) {
        // Replaces the text under test for this case. The language_code stands in the last case,
        // so it cannot touch the others.
        app->GetLanguage().LoadLanguageText(c.texts);
        EXPECT_EQ(CScoresModule::CountLine(app->GetLanguage(), c.id, c.count), CString(c.line))
            << CString(c.line).ToUtf8();
    }
}

TEST_F(ScoresModuleTest, EmptyTableShowsOnlyTheBackground) {
    CScoresModule* scores = Show<CScoresModule>();
    const Rect& c = scores->GetContentRect();
    for (std::int32_t y = c.top; y < c.bottom; ++y)
        ASSERT_FALSE(TextOnRow(*scores, y)) << y;
    // A surface that was never drawn would have no text either; this proves that the background
    // arrived.
    EXPECT_TRUE(Near(screen.GetPixel(120, 200), PORTRAIT_BACKGROUND));
}

// Title, counts and the ten lines each keep their place; an empty entry is a blank line.
// Only a whole game is offered: its line taps and opens the replay, which goes
// back to the same layout; an empty line, a damaged entry and a press that
// leaves its line do nothing.
TEST_F(ScoresModuleTest, TappingTheLineOfAWholeGameWatchesItAgain) {
    // "Layout 0" is added first, so Turtle becomes record 1 and a wrongly kept index of 0 would be
    // noticed.
    AddLayouts(Table(), 1);
    CScoreEntry whole = Entry(0, 0, 4, 0, u"Ann");
    whole.moves = WholeGameMoves();
    CScoreEntry damaged = Entry(0, 0, 5, 0, u"Bo");
    damaged.moves = whole.moves;
    // Makes move 40 name a tile that move 2 already uses, so the list keeps its length but is no
    // whole game.
    damaged.moves[40].second = damaged.moves[2].first;
    ASSERT_EQ(Table().AddScore(u"Turtle", whole), 0);
    ASSERT_EQ(Table().AddScore(u"Turtle", damaged), 1);
    CScoresModule* scores = Show<CScoresModule>();
    TapMiddle(scores->GetNextButton());
    ASSERT_EQ(scores->GetCurrentRecord(), 1u);
    // Forgets the sound of the arrow tap above, since the lines below must be silent.
    sound.played.clear();
    const auto line = [&](int place) { return scores->LineRect(CScoresModule::FIRST_ENTRY_LINE + place); };
    // Place 1 is the damaged game, 2 the first empty line and 9 the last.
    for (int place : {1, 2, 9}) {
        const Rect r = line(place);
        TapLogical(r.left + 2, (r.top + r.bottom) / 2);
    }
    const Rect first = line(0), second = line(1);
    // Press on one line, release on the next. The points go in unturned, which holds because this
    // fixture's device has rotation 0.
    app->WindowProc(WM_LBUTTONDOWN, 0, MakePointParam(first.left + 2, first.top + 1));
    app->WindowProc(WM_LBUTTONUP, 0, MakePointParam(second.left + 2, second.top + 1));
    EXPECT_TRUE(commands.posted.empty());
    EXPECT_TRUE(sound.played.empty());

    // The far corner of the line, to show that the whole rectangle takes the tap and not just the
    // text at its left.
    TapLogical(first.right - 2, first.bottom - 1);
    EXPECT_EQ(commands.posted, (std::vector<std::uint32_t>{CMD_REPLAY}));
    EXPECT_EQ(sound.played, (std::vector<std::int32_t>{SOUND_TAP}));
    ScreenHandover& handover = app->GetHandover();
    EXPECT_EQ(handover.scoresRecord, 1u);
    EXPECT_EQ(handover.scoresPlace, 0u);

    // The order of the two Show calls matters: the first uses up the flag and returns to record 1,
    // so the second starts at record 0 although the test does not clear anything.
    handover.backFromReplay = true;
    EXPECT_EQ(Show<CScoresModule>()->GetCurrentRecord(), 1u) << "back from the replay";
    EXPECT_EQ(Show<CScoresModule>()->GetCurrentRecord(), 0u) << "from anywhere else: the first";
}

TEST_F(ScoresModuleTest, RecordLinesKeepTheirPlaces) {
    Table().CountPlayed(u"Turtle");
    Table().CountPlayed(u"Turtle");
    Table().CountWon(u"Turtle");
    ASSERT_EQ(Table().AddScore(u"Turtle", Entry(0, 0, 4, 0, u"Ann")), 0);
    ASSERT_EQ(Table().AddScore(u"Turtle", Entry(0, 0, 9, 0, u"Bo")), 1);
    CScoresModule* scores = Show<CScoresModule>();
    const std::int32_t top = scores->GetContentRect().top;
    const std::int32_t h = SMALL_CELL;
    // Rows in the middle of each line: title, played, won, then entries at h + 2 apart.
    const std::int32_t title = top + 5, played = top + (h + 6) + 5, won = played + (h + 2);
    // With h = 8 and the content's top at 95, the title is probed at row 100, played at 114, won
    // at 124 and the first entry at 134. The ten entries follow every 10 rows up to 224.
    const std::int32_t firstEntry = top + (h + 6) + (h + 2) + (h + 4) + 3;
    EXPECT_TRUE(TextOnRow(*scores, title));
    EXPECT_TRUE(TextOnRow(*scores, played));
    EXPECT_TRUE(TextOnRow(*scores, won));
    for (int i = 0; i < CLayoutScores::ENTRIES; ++i)
        EXPECT_EQ(TextOnRow(*scores, firstEntry + i * (h + 2)), i < 2) << i;
    // Row 234 is where an eleventh entry would be.
    EXPECT_FALSE(TextOnRow(*scores, firstEntry + 10 * (h + 2)));

    // The title is centred: "[Turtle]" is 8 glyphs as wide as their cells, a
    // pixel apart; the language file may name the layout in its own words.
    const auto titleLeft = [&](CScoresModule* shown) {
        const CPixelBuffer& b = shown->GetSurface().Buffer();
        const Rect& c = shown->GetContentRect();
        for (std::int32_t x = c.left; x < c.right; ++x)
            if (IsText(b.Pixels()[std::int64_t(title) * b.Width() + x]))
                return x;
        // No text on the title row; no valid column equals -1, so the comparison fails.
        return -1;
    };
    const Rect& c = scores->GetContentRect();
    // The content is 210 wide and the title takes 8 * 9 = 72, which leaves 69 on the left: column
    // 15 + 69 = 84.
    EXPECT_EQ(titleLeft(scores), c.left + (c.Width() - 8 * (SMALL_CELL + 1)) / 2);
    // The new name has 11 letters, 13 glyphs with the brackets: 117 pixels, so 46 remain on the
    // left. The bracket format loaded earlier stays in force.
    app->GetLanguage().LoadLanguageText("layout.Turtle=Schildkröte\n");
    EXPECT_EQ(titleLeft(Show<CScoresModule>()), c.left + (c.Width() - 13 * (SMALL_CELL + 1)) / 2);
    EXPECT_NE(Table().Find(u"Turtle"), nullptr) << "the record keeps the file's name";
}

// Every place doubles on a 192-dpi screen; landscape moves the column right;
// a screen of another shape moves them all by the corner of the design frame.
struct PlaceCase {
    // The rectangles are left, top, right, bottom in logical coordinates, after the rotation of
    // the device.
    Device device;
    Rect previous, next, back, content;
};

class ScoresPlaceTest : public ScreenCaseTest<PlaceCase> {};

TEST_P(ScoresPlaceTest, FollowTheOrientationAndTheDpi) {
    const PlaceCase& c = GetParam();
    AddLayouts(app->GetBoard().Scores(), 3);
    CScoresModule* scores = Show<CScoresModule>();
    ASSERT_NE(scores, nullptr);
    EXPECT_EQ(scores->GetPreviousButton().GetRect(), c.previous);
    EXPECT_EQ(scores->GetNextButton().GetRect(), c.next);
    EXPECT_EQ(scores->GetBackButton().GetRect(), c.back);
    EXPECT_EQ(scores->GetContentRect(), c.content);
}

// At 192 dpi 15 becomes 30 and 95 becomes 190. On 800 by 480 the design frame is 640 wide, so (800
// - 640) / 2 = 80 is added to x: 190 becomes 270. Turned by 90 degrees the spare 160 is in the
// height, and the 80 goes to y instead.
INSTANTIATE_TEST_SUITE_P(
    ScoresModuleTest, ScoresPlaceTest,
    ::testing::Values(
        PlaceCase{
            {240, 320, 96, 0}, {15, 95, 31, 111}, {209, 95, 225, 111}, {10, 60, 80, 80}, {15, 95, 225, 305}},
        PlaceCase{
            {240, 320, 96, 90}, {95, 15, 111, 31}, {289, 15, 305, 31}, {10, 10, 80, 30}, {95, 15, 305, 225}},
        PlaceCase{{480, 640, 192, 0},
                  {30, 190, 62, 222},
                  {418, 190, 450, 222},
                  {20, 120, 160, 160},
                  {30, 190, 450, 610}},
        PlaceCase{{480, 640, 192, 270},
                  {190, 30, 222, 62},
                  {578, 30, 610, 62},
                  {20, 20, 160, 60},
                  {190, 30, 610, 450}},
        PlaceCase{{800, 480, 192, 0},
                  {270, 30, 302, 62},
                  {658, 30, 690, 62},
                  {100, 20, 240, 60},
                  {270, 30, 690, 450}},
        PlaceCase{{800, 480, 192, 90},
                  {30, 270, 62, 302},
                  {418, 270, 450, 302},
                  {20, 200, 160, 240},
                  {30, 270, 450, 690}}),
    DeviceNamed());

// A screen that is up while the orientation changes shows the picture drawn
// for the new orientation, not the old one stretched or cut.
TEST_F(ScoresModuleTest, TurningTheScreenFetchesTheBackgroundOfTheNewOrientation) {
    CScoresModule* scores = Show<CScoresModule>();
    CImage* portrait = scores->GetBackground();
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->width, 240);
    // Given straight to the application, because the recorder would merely note a posted command
    // and nothing would turn.
    CCommand turn;
    turn.code = CMD_ORIENTATION_90;
    ASSERT_EQ(app->OnCommand(&turn), S_OK);
    app->PumpReadyMessages();
    // Asked again from the same module, since the turn must change the picture of the screen that
    // is already up.
    ASSERT_NE(scores->GetBackground(), nullptr);
    EXPECT_EQ(scores->GetBackground()->width, 320);
    // The middle of the 240 by 320 screen, which lies inside the picture at any rotation. The two
    // backgrounds differ by 144 in red and blue, far beyond the 12 that Near allows for JPEG.
    EXPECT_TRUE(Near(screen.GetPixel(120, 160), LANDSCAPE_BACKGROUND))
        << std::hex << screen.GetPixel(120, 160);
}

} // namespace
