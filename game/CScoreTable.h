#pragma once

#include "game/BoardTypes.h"
#include "game/IChangeSink.h"
#include "platform/CString.h"
#include "platform/Status.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

// One won game: who, how fast, and every move in the order played.
class CScoreEntry {
public:
    bool empty = true;
    CString playerName;
    PlayTime time;
    std::array<MoveRecord, MAX_MOVES> moves{};

    // Back to an entry that holds no game.
    void Reset();
};

// The counts and the ten fastest games of one layout, best first.
class CLayoutScores {
public:
    static constexpr int ENTRIES = 10;

    CString layoutName;
    std::uint32_t played = 0;
    std::uint32_t won = 0;
    std::array<CScoreEntry, ENTRIES> entries{};

    // The ranking rule: the place 0..9 the entry took, or -1 when it is slower
    // than all ten. An equal time ranks before the listed one.
    int Insert(const CScoreEntry& entry);
    // The place Insert would give a game of this time, or -1.
    int PlaceOf(const PlayTime& time) const;
};

// Per-layout statistics and top scores, kept in "jwcescores.dat". Records
// stay in the order they were added and are found by exact layout name.
class CScoreTable {
public:
    // Layouts with a record, at most; the reader refuses a file with more.
    static constexpr std::uint32_t MAX_RECORDS = 4096;

    // A game started on the layout; creates its record on first use, unless
    // MAX_RECORDS layouts have one.
    void CountPlayed(const CString& layoutName);
    // 0 when counted, 1 when the layout has no record.
    int CountWon(const CString& layoutName);
    // The place 0..9 a used entry took, or -1 when it does not make the table.
    int AddScore(const CString& layoutName, const CScoreEntry& entry);
    // The place 0..9 AddScore would give a won game of this time, or -1.
    int PlaceOf(const CString& layoutName, const PlayTime& time) const;
    // 1 when entry `place` of the layout holds a game and got the name, else 0.
    int SetScoreName(const CString& layoutName, int place, const CString& name);

    // Each change that play makes (counts, entries, names) is told to the
    // sink; loading and clearing are not.
    void SetChangeSink(IChangeSink* sink) { m_changes = sink; }

    // E_FAIL when the file cannot be written; the old file is then kept.
    HRESULT SaveScores(const CString& path) const;
    // The bytes SaveScores writes; E_FAIL when there are more than a load takes.
    HRESULT ToBytes(std::vector<std::uint8_t>& out) const;
    // E_FAIL when the file is missing or damaged, E_FILE_TOO_LARGE when it is
    // far too large to be one, STG_E_READFAULT when it is there but cannot be
    // read; the table is then empty.
    HRESULT LoadScores(const CString& path);
    // The same for the bytes of a score file.
    HRESULT ReadScores(std::span<const std::uint8_t> bytes);
    // One layout known by several names (the built-in one, whose name is the
    // language's): the records of any of names become one record named into,
    // merged as two records of one name in a file are (the entries of both,
    // ranked again; the counts of the later one). Not told as a change.
    void MergeNames(std::span<const CString> names, const CString& into);
    void ClearScores() {
        m_records.clear();
        m_index.clear();
    }

    std::size_t RecordCount() const { return m_records.size(); }
    const CLayoutScores& Record(std::size_t i) const { return m_records[i]; }
    const CLayoutScores* Find(const CString& layoutName) const;

private:
    void Changed() const {
        if (m_changes)
            m_changes->OnChanged(CHANGED_SCORES);
    }
    CLayoutScores* FindRecord(const CString& layoutName);
    // Null when the table is full.
    CLayoutScores* FindOrAppend(const CString& layoutName);

    std::vector<CLayoutScores> m_records;
    // Layout name -> place in m_records, so that a lookup does not compare every name.
    std::unordered_map<std::u16string, std::size_t> m_index;
    IChangeSink* m_changes = nullptr;
};
