/*
 * Checks CScoreTable, which keeps for each layout name the games played and won and the ten
 * fastest games with all their moves. Scores enter through AddScore, which ranks them by time, and
 * go to a file and back through SaveScores and LoadScores. Several tests build or patch the file's
 * bytes by hand, so they rest on its exact order of fields. A load replaces the whole table: it
 * either succeeds or leaves the table empty.
 */
#include "game/CScoreTable.h"

#include "platform/Trace.h"

#include "TestBoards.h"

#include <gtest/gtest.h>

namespace {

using Bytes = FileBytes;

// Seventy-two moves with positions inside the grid and kinds 1..42.
std::array<MoveRecord, MAX_MOVES> SomeMoves(int salt = 0) {
    // Each pair lies on layers 0 and 1 of one column and row. Move 71, for instance, has x = 71 %
    // 15 * 2 = 22 and y = 71 / 15 * 2 = 8. The salt shifts the kinds, so games with different
    // salts can be told apart unless the salts differ by a multiple of 42.
    std::array<MoveRecord, MAX_MOVES> moves{};
    for (int i = 0; i < MAX_MOVES; ++i) {
        const auto kind = static_cast<std::uint32_t>((i + salt) % 42 + 1);
        moves[static_cast<std::size_t>(i)] = {
            TilePos::At(i % 15 * 2, i / 15 * 2, 0), TileCell::WithKind(kind),
            TilePos::At(i % 15 * 2, i / 15 * 2, 1), TileCell::WithKind(kind)};
    }
    return moves;
}

CScoreEntry Won(const char16_t* name, std::int32_t seconds) {
    CScoreEntry entry;
    entry.empty = false;
    entry.playerName = name;
    // Splits the seconds into days, hours, minutes and seconds: 307 becomes 0, 0, 5, 7.
    entry.time = {static_cast<std::int8_t>(seconds / 86400), static_cast<std::int8_t>(seconds / 3600 % 24),
                  static_cast<std::int8_t>(seconds / 60 % 60), static_cast<std::int8_t>(seconds % 60)};
    // The time doubles as the salt, so the moves show which game an entry holds.
    entry.moves = SomeMoves(seconds);
    return entry;
}

// Lists all ten places in order, with a dash for an empty one, so that one comparison covers both
// ranking and gaps.
std::vector<std::string> Names(const CLayoutScores& record) {
    std::vector<std::string> names;
    for (const CScoreEntry& e : record.entries)
        names.push_back(e.empty ? "-" : e.playerName.ToUtf8());
    return names;
}

class ScoreTableTest : public ::testing::Test {
protected:
    // Ten entries of 10, 20, ... 100 seconds, named a .. j.
    void FillTen() {
        // The slowest game goes in first. Each later one is faster than all before it and must
        // take place 0, which pushes the others down until a stands first and j last.
        const char16_t* names[] = {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"};
        for (int i = 9; i >= 0; --i)
            ASSERT_EQ(table.AddScore(u"Classic", Won(names[i], (i + 1) * 10)), 0);
    }

    CScoreTable table;
    const CString path = ScratchPath("jwcescores.dat");
};

TEST_F(ScoreTableTest, RanksByTimeAndEqualTimesGoFirst) {
    FillTen();
    // A reference into the table, so the checks below see the changes of later AddScore calls
    // without another Find.
    const CLayoutScores& record = *table.Find(u"Classic");
    EXPECT_EQ(Names(record), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));

    // All ten places hold faster games, so 101 seconds gets no place and nothing moves.
    EXPECT_EQ(table.AddScore(u"Classic", Won(u"slow", 101)), -1);
    EXPECT_EQ(Names(record), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));

    // 45 lies between d with 40 and e with 50, which makes it place 4; the entries behind move
    // down and j drops out.
    EXPECT_EQ(table.AddScore(u"Classic", Won(u"mid", 45)), 4) << "between the fourth and the fifth";
    EXPECT_EQ(Names(record), (std::vector<std::string>{"a", "b", "c", "d", "mid", "e", "f", "g", "h", "i"}));

    EXPECT_EQ(table.AddScore(u"Classic", Won(u"tie", 10)), 0) << "an equal time ranks before";
    EXPECT_EQ(Names(record)[0], "tie");
    EXPECT_EQ(record.entries[0].moves, SomeMoves(10)) << "the whole game is copied";

    EXPECT_EQ(table.AddScore(u"Classic", CScoreEntry{}), -1) << "an empty entry holds no game";
}

TEST_F(ScoreTableTest, CountsAndNamesPerLayout) {
    // CountWon returns 1 when the layout has no record and 0 when it counted. Unlike CountPlayed
    // it does not create a record.
    EXPECT_EQ(table.CountWon(u"Classic"), 1) << "no record, nothing counted";
    EXPECT_EQ(table.RecordCount(), 0u);
    table.CountPlayed(u"Classic");
    table.CountPlayed(u"Classic");
    table.CountPlayed(u"classic");
    EXPECT_EQ(table.CountWon(u"Classic"), 0);
    ASSERT_EQ(table.RecordCount(), 2u) << "names compare exactly";
    EXPECT_EQ(table.Record(0).played, 2u);
    EXPECT_EQ(table.Record(0).won, 1u);
    EXPECT_EQ(table.Record(1).layoutName, u"classic");

    // AddScore creates a missing record too, but leaves its played count at zero.
    EXPECT_EQ(table.AddScore(u"New", Won(u"x", 5)), 0);
    ASSERT_EQ(table.RecordCount(), 3u);
    EXPECT_EQ(table.Record(2).played, 0u);

    // SetScoreName returns 1 when it renamed an entry. The zeros here cover an index below the
    // first place, an unused place, an index past the last place 9 and an unknown layout.
    EXPECT_EQ(table.SetScoreName(u"New", -1, u"y"), 0);
    EXPECT_EQ(table.SetScoreName(u"New", 1, u"y"), 0) << "an empty place";
    EXPECT_EQ(table.SetScoreName(u"New", 10, u"y"), 0);
    EXPECT_EQ(table.SetScoreName(u"Old", 0, u"y"), 0);
    EXPECT_EQ(table.SetScoreName(u"New", 0, u"Yuki"), 1);
    EXPECT_EQ(table.Record(2).entries[0].playerName, u"Yuki");
}

TEST_F(ScoreTableTest, FileIsWrittenByteForByte) {
    table.CountPlayed(u"Classic");
    CScoreEntry entry = Won(u"", 5 * 60 + 7);
    // Takes column 29 and layer 4, the highest a load accepts, and a different kind for each tile,
    // so that bytes in the wrong order would show.
    entry.moves[0] = {TilePos::At(29, 15, 4), TileCell::WithKind(42), TilePos::At(0, 1, 2),
                      TileCell::WithKind(39)};
    ASSERT_EQ(table.AddScore(u"Classic", entry), 0);
    table.CountWon(u"Classic");
    table.CountPlayed(u"T\u00F6wer");
    ASSERT_EQ(table.SaveScores(path), S_OK);

    // The file opens with four magic bytes, the product text, the version and the number of
    // records, and ends with the same magic bytes.
    Bytes want = {0xED, 0xDA, 0xAB, 0xEB};
    PutText(want, u"Jadewick CE");
    // Reads as version 1.2.7, one byte for each number and a zero byte at the end.
    PutU32(want, 0x01020700);
    PutU32(want, 2); // records
    PutText(want, u"Classic");
    PutU32(want, 1);     // played
    PutU32(want, 1);     // won
    want.push_back(0);   // a used entry
    PutText(want, u" "); // its empty name
    for (const std::uint8_t v : {0, 0, 5, 7})
        want.push_back(v);
    // A move takes eight bytes: x, y, z and kind of the first tile, then the same for the second.
    for (const std::uint8_t v : {29, 15, 4, 42, 0, 1, 2, 39})
        want.push_back(v);
    for (int i = 1; i < 72; ++i) {
        // 307 is the time of the entry and thus the salt of SomeMoves. For i = 1 the kind is 308 %
        // 42 + 1 = 15.
        const auto kind = static_cast<std::uint8_t>((i + 307) % 42 + 1);
        const auto x = static_cast<std::uint8_t>(i % 15 * 2);
        const auto y = static_cast<std::uint8_t>(i / 15 * 2);
        for (const std::uint8_t v : {x, y, std::uint8_t{0}, kind, x, y, std::uint8_t{1}, kind})
            want.push_back(v);
    }
    want.insert(want.end(), 9, 1); // nine empty entries, nothing after each
    PutText(want, u"T\u00F6wer");
    PutU32(want, 1);
    PutU32(want, 0);
    // A record without games still writes a marker for each of its ten places.
    want.insert(want.end(), 10, 1);
    for (const std::uint8_t v : {0xED, 0xDA, 0xAB, 0xEB})
        want.push_back(v);
    EXPECT_EQ(ReadBytes(path), want);
}

TEST_F(ScoreTableTest, RoundTripKeepsRecordsCountsAndGames) {
    FillTen();
    table.CountPlayed(u"Classic");
    table.CountWon(u"Classic");
    table.CountPlayed(u"Empty");
    table.CountPlayed(u"Empty");
    ASSERT_EQ(table.AddScore(u"Blank", Won(u"", 61)), 0);
    ASSERT_EQ(table.SaveScores(path), S_OK);

    trace::EnableCapture();
    CScoreTable loaded;
    // This record must be gone after the load, which shows that the file replaces the contents and
    // is not added to them.
    loaded.CountPlayed(u"stale");
    ASSERT_EQ(loaded.LoadScores(path), S_OK);
    const std::u16string log = trace::TakeCaptured();
    trace::Disable();

    ASSERT_EQ(loaded.RecordCount(), 3u);
    const CLayoutScores& classic = loaded.Record(0);
    EXPECT_EQ(classic.layoutName, u"Classic");
    EXPECT_EQ(classic.played, 1u);
    EXPECT_EQ(classic.won, 1u);
    // The ten times are all different, so the loaded order has to equal the saved one; equal times
    // would not give that.
    EXPECT_EQ(Names(classic), Names(*table.Find(u"Classic")));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(classic.entries[i].time, table.Record(0).entries[i].time);
        EXPECT_EQ(classic.entries[i].moves, table.Record(0).entries[i].moves);
    }
    EXPECT_EQ(loaded.Record(1).layoutName, u"Empty");
    EXPECT_EQ(loaded.Record(1).played, 2u) << "a record without games keeps its counts";
    EXPECT_TRUE(loaded.Record(1).entries[0].empty);
    EXPECT_EQ(loaded.Record(2).entries[0].playerName, u" ") << "an empty name comes back as one blank";

    const std::u16string expected = std::u16string(u"Info: CScoreTable::Load - Scores are open\n"
                                                   u"Info: CScoreTable::Load - Check value passed\n"
                                                   u"Info: CScoreTable::Load - App ID passed\n"
                                                   u"Info: CScoreTable::Load - Version passed\n");
    // Only the start and the end of the log are compared, so the messages in between are free to
    // change.
    EXPECT_EQ(log.substr(0, expected.size()), expected);
    EXPECT_TRUE(log.ends_with(u"Info: CScoreTable::Load - One record loaded\n"
                              u"Info: CScoreTable::Load - Check value passed\n"
                              u"Info: CScoreTable::Load - Scores are loaded\n"));
}

// The entries of a file are ranked again as they are read, and an equal time goes in front. The
// table holds second, first; read in that order, first ends up ahead, and the next round turns
// them again.
TEST_F(ScoreTableTest, EqualTimesSwapOnEveryLoad) {
    ASSERT_EQ(table.AddScore(u"Classic", Won(u"first", 30)), 0);
    ASSERT_EQ(table.AddScore(u"Classic", Won(u"second", 30)), 0);
    ASSERT_EQ(table.SaveScores(path), S_OK);
    ASSERT_EQ(table.LoadScores(path), S_OK);
    EXPECT_EQ(Names(table.Record(0))[0], "first");
    ASSERT_EQ(table.SaveScores(path), S_OK);
    ASSERT_EQ(table.LoadScores(path), S_OK);
    EXPECT_EQ(Names(table.Record(0))[0], "second");
}

TEST_F(ScoreTableTest, DuplicateRecordsMergeWithTheLaterCounts) {
    CScoreTable one;
    one.CountPlayed(u"Classic");
    ASSERT_EQ(one.AddScore(u"Classic", Won(u"early", 50)), 0);
    one.CountPlayed(u"Other");
    ASSERT_EQ(one.SaveScores(path), S_OK);
    Bytes bytes = ReadBytes(path);
    // Append a second "Classic" record with played 7, won 3 and one game.
    CScoreTable two;
    for (int i = 0; i < 7; ++i)
        two.CountPlayed(u"Classic");
    for (int i = 0; i < 3; ++i)
        two.CountWon(u"Classic");
    ASSERT_EQ(two.AddScore(u"Classic", Won(u"late", 20)), 0);
    const CString secondPath = ScratchPath("jwcescores-two.dat");
    ASSERT_EQ(two.SaveScores(secondPath), S_OK);
    const Bytes second = ReadBytes(secondPath);
    // The offset of the record count: magic 4, text length 4, eleven characters of two bytes each
    // 22, version 4.
    const std::size_t header = 4 + 4 + 22 + 4;
    // Takes only the records of the second file, without its header, count and end magic, and puts
    // them in front of the first file's end magic.
    bytes.insert(bytes.end() - 4, second.begin() + header + 4, second.end() - 4);
    // The count is stored with its low byte first, so one byte is enough to turn 2 into 3.
    bytes[header] = 3;
    WriteBytes(path, bytes);

    ASSERT_EQ(table.LoadScores(path), S_OK);
    ASSERT_EQ(table.RecordCount(), 2u);
    // The later record's 7 and 3 replace the earlier 1 and 0 and are not added to them, while the
    // games of both are ranked together.
    EXPECT_EQ(table.Record(0).played, 7u);
    EXPECT_EQ(table.Record(0).won, 3u);
    EXPECT_EQ(Names(table.Record(0))[0], "late");
    EXPECT_EQ(Names(table.Record(0))[1], "early");
}

// The built-in layout's records under its names in other languages become
// one record under the current name, merged as two records of one name are;
// other layouts stay as they were, in their places.
TEST_F(ScoreTableTest, NamesOfOneLayoutMergeIntoOneRecord) {
    table.CountPlayed(u"Schildkr\u00f6te");
    table.CountPlayed(u"Schildkr\u00f6te");
    ASSERT_EQ(table.AddScore(u"Schildkr\u00f6te", Won(u"Ute", 100)), 0);
    table.CountPlayed(u"Fortress");
    ASSERT_EQ(table.AddScore(u"Fortress", Won(u"Fay", 70)), 0);
    table.CountPlayed(u"Turtle");
    ASSERT_EQ(table.CountWon(u"Turtle"), 0);
    ASSERT_EQ(table.AddScore(u"Turtle", Won(u"Tom", 50)), 0);
    // Tortue has no record, so the merge also has to cope with a name that is not in the table.
    const std::vector<CString> names{u"Turtle", u"Tortue", u"Schildkr\u00f6te"};
    table.MergeNames(names, u"Turtle");
    ASSERT_EQ(table.RecordCount(), 2u);
    EXPECT_EQ(table.Record(0).layoutName, u"Turtle") << "in the place of the first of its records";
    EXPECT_EQ(Names(table.Record(0)),
              (std::vector<std::string>{"Tom", "Ute", "-", "-", "-", "-", "-", "-", "-", "-"}));
    // Turtle comes after Schildkröte in the table, so its 1 stands; a sum would give 3.
    EXPECT_EQ(table.Record(0).played, 1u) << "the counts of the later record";
    EXPECT_EQ(table.Record(0).won, 1u);
    EXPECT_EQ(table.Record(1).layoutName, u"Fortress");
    EXPECT_EQ(Names(table.Record(1))[0], "Fay");
    EXPECT_EQ(table.Find(u"Schildkr\u00f6te"), nullptr);

    // Shown in German next time: the one record takes that name.
    table.MergeNames(names, u"Schildkr\u00f6te");
    ASSERT_NE(table.Find(u"Schildkr\u00f6te"), nullptr);
    EXPECT_EQ(Names(*table.Find(u"Schildkr\u00f6te"))[1], "Ute");
    EXPECT_EQ(table.RecordCount(), 2u);
}

TEST_F(ScoreTableTest, DamagedFilesLeaveAnEmptyTable) {
    table.CountPlayed(u"Classic");
    ASSERT_EQ(table.AddScore(u"Classic", Won(u"a", 50)), 0);
    ASSERT_EQ(table.SaveScores(path), S_OK);
    const Bytes good = ReadBytes(path);
    const std::size_t records = 4 + 4 + 22 + 4;
    // Skips the record count 4, the name length 4, the seven letters of Classic 14, played 4 and
    // won 4.
    const std::size_t entry = records + 4 + 4 + 14 + 4 + 4;
    // Skips the marker 1, the length of the player name 4, its one letter 2 and the time 4, which
    // leads to the x of the first move.
    const std::size_t moves = entry + 1 + 4 + 2 + 4;

    struct Case {
        const char* what;
        std::size_t at;
        std::vector<std::uint8_t> patch;
    };
    // Each patch changes one field of a good file. The version bytes are stored low byte first, so
    // FF 06 gives 0x010206FF, just below 0x01020700. The offsets from moves on reach the fields of
    // the first pair: +3 is the first tile's kind, +6 the second tile's layer and +7 its kind.
    const Case cases[] = {
        {"wrong magic", 0, {0}},
        {"product in another case", 8, {'j'}},
        {"version below 1.2.7", 30, {0xFF, 0x06}},
        {"more records than the file holds", records, {2}},
        {"a huge layout name", records + 4, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"a huge player name", entry + 1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"move column 30", moves, {30}},
        {"move layer 5", moves + 6, {5}},
        {"move kind 0", moves + 3, {0}},
        {"move kind 43", moves + 7, {43}},
        {"wrong end magic", good.size() - 4, {0xEE}},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
        WriteBytes(path, bytes);
        // Puts a record in before each load, since an empty table afterwards proves something only
        // if it was not empty before.
        table.CountPlayed(u"stale");
        EXPECT_EQ(table.LoadScores(path), E_FAIL) << c.what;
        EXPECT_EQ(table.RecordCount(), 0u) << c.what;
    }

    // Cuts the file at each possible length, from no bytes to one byte short, so a break inside
    // any field has to be noticed.
    for (std::size_t n = 0; n < good.size(); ++n) {
        WriteBytes(path, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
        ASSERT_EQ(table.LoadScores(path), E_FAIL) << "cut at " << n;
    }

    trace::EnableCapture();
    EXPECT_EQ(table.LoadScores(ScratchPath("no-such-scores.dat")), E_FAIL);
    EXPECT_EQ(trace::TakeCaptured(), u"Warning: No score table file\r\n");
    trace::Disable();
}

// Two records of one name are merged, which is allowed by itself; here they bring twenty games for
// ten places, and the load fails as a whole instead of dropping some.
TEST_F(ScoreTableTest, RecordsWithMoreGamesThanPlacesFailTheLoad) {
    FillTen();
    ASSERT_EQ(table.SaveScores(path), S_OK);
    Bytes bytes = ReadBytes(path);
    const std::size_t header = 4 + 4 + 22 + 4;
    // The same record twice: the second copy's ten games find no place.
    const Bytes record(bytes.begin() + header + 4, bytes.end() - 4);
    bytes.insert(bytes.end() - 4, record.begin(), record.end());
    bytes[header] = 2;
    WriteBytes(path, bytes);
    EXPECT_EQ(table.LoadScores(path), E_FAIL);
    EXPECT_EQ(table.RecordCount(), 0u);
}

// The most the reader takes: 4,096 records whose long names differ only at
// their ends, each with a game (about 27 MB). Records are found by name through
// an index, so the load is linear in the file (comparing names took a minute).
TEST_F(ScoreTableTest, ManyRecordsWithLongNamesLoadInOnePass) {
    constexpr int RECORDS = 4096;
    // Names alike in their first 3000 characters are the worst case for comparing them one after
    // another.
    const auto nameOf = [](int i) { return std::u16string(3000, u'x') + CString::Formatted(u"%d", i).Str(); };
    Bytes bytes = {0xED, 0xDA, 0xAB, 0xEB};
    PutText(bytes, u"Jadewick CE");
    PutU32(bytes, 0x01020700);
    PutU32(bytes, RECORDS);
    for (int i = 0; i < RECORDS; ++i) {
        PutText(bytes, nameOf(i));
        PutU32(bytes, 2);   // played
        PutU32(bytes, 1);   // won
        bytes.push_back(0); // a used entry
        PutText(bytes, u"Ann");
        for (const std::uint8_t v : {0, 0, 3, 9})
            bytes.push_back(v);
        // The same pair 72 times could not be a real game, yet the file loads: positions and kinds
        // are checked for their range, not for making up one game.
        for (int m = 0; m < MAX_MOVES; ++m)
            for (const std::uint8_t v : {2, 0, 0, 1, 4, 0, 0, 1})
                bytes.push_back(v);
        bytes.insert(bytes.end(), 9, 1);
    }
    for (const std::uint8_t v : {0xED, 0xDA, 0xAB, 0xEB})
        bytes.push_back(v);
    WriteBytes(path, bytes);

    ASSERT_EQ(table.LoadScores(path), S_OK);
    ASSERT_EQ(table.RecordCount(), std::size_t{RECORDS});
    const CLayoutScores* last = table.Find(CString(nameOf(RECORDS - 1)));
    ASSERT_NE(last, nullptr);
    // Comparing addresses shows that the index leads to the record in its place and not just to
    // one of the same name.
    EXPECT_EQ(last, &table.Record(RECORDS - 1));
    EXPECT_EQ(last->entries[0].playerName, u"Ann");
    // The count goes from 2 to 3 in record 7, so a loaded record is found by later calls and not
    // created twice.
    table.CountPlayed(CString(nameOf(7)));
    EXPECT_EQ(table.Record(7).played, 3u);
    // Clearing has to empty the name index along with the records, or Find would still turn up a
    // name whose record is gone.
    table.ClearScores();
    EXPECT_EQ(table.Find(CString(nameOf(7))), nullptr);
}

// The table never holds more layouts than a load takes: at the bound every
// record stays and a new layout gets none, so the saved table reads back.
TEST_F(ScoreTableTest, AFullTableKeepsItsRecordsAndReadsBack) {
    for (std::uint32_t i = 0; i < CScoreTable::MAX_RECORDS; ++i)
        table.CountPlayed(CString::Formatted(u"Layout %d", i));
    // A layout that already has a record still takes scores at the bound; only new names are
    // turned away.
    ASSERT_EQ(table.AddScore(u"Layout 7", Won(u"a", 10)), 0);
    trace::EnableCapture();
    table.CountPlayed(u"One too many");
    // Returns -1, the same answer as for a time too slow to rank, so the caller cannot tell the
    // two apart by it.
    EXPECT_EQ(table.AddScore(u"One more", Won(u"b", 10)), -1);
    const std::u16string log = trace::TakeCaptured();
    trace::Disable();
    EXPECT_NE(log.find(u"none is added for One too many"), std::u16string::npos);
    EXPECT_EQ(table.RecordCount(), CScoreTable::MAX_RECORDS);
    // The refused CountPlayed left no record behind, so CountWon answers as for an unknown layout.
    EXPECT_EQ(table.CountWon(u"One too many"), 1);

    ASSERT_EQ(table.SaveScores(path), S_OK);
    CScoreTable loaded;
    ASSERT_EQ(loaded.LoadScores(path), S_OK);
    EXPECT_EQ(loaded.RecordCount(), CScoreTable::MAX_RECORDS);
    ASSERT_NE(loaded.Find(u"Layout 7"), nullptr);
    EXPECT_EQ(loaded.Find(u"Layout 7")->played, 1u);
    EXPECT_EQ(Names(*loaded.Find(u"Layout 7"))[0], "a");
}

TEST_F(ScoreTableTest, FailedSaveKeepsTheOldFile) {
    table.CountPlayed(u"Classic");
    ASSERT_EQ(table.SaveScores(path), S_OK);
    const Bytes old = ReadBytes(path);
    table.CountPlayed(u"Other");
    // The folder does not exist, so there is nowhere to write the file. The table holds a second
    // record by now, so any write to path would change the bytes compared below.
    EXPECT_EQ(table.SaveScores(ScratchPath("no-such-folder/jwcescores.dat")), E_FAIL);
    EXPECT_EQ(ReadBytes(path), old);
}

} // namespace
