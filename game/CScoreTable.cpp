/*
 * Keeps a record for each layout name, with its play counts and ranked times, and turns the table
 * into file bytes and back. m_records holds the records and m_index maps a name to a position in
 * it, so the two must change together. Counting, adding and renaming go through the record lookup
 * and then call Changed. Reading and merging build a second table through the same ranking rule
 * and move its contents in at the end.
 */
#include "game/CScoreTable.h"

#include "game/CByteStream.h"
#include "platform/FileSystem.h"
#include "platform/Trace.h"

#include <algorithm>
#include <utility>

namespace {

// Bounds for a hostile file, far above what play produces: a record holds at
// most 10 used entries of about 600 bytes, and one record is kept in memory
// for every layout ever played. The table never grows past what the reader
// takes, so that a saved table always reads back.
constexpr std::uint64_t MAX_SCORE_FILE_BYTES = 32ull * 1024 * 1024;

// Reads what follows a zero empty flag, in the order ToBytes writes it. A failure can leave the
// entry half filled, so the caller gives up the whole load.
bool ReadUsedEntry(CByteReader& in, CScoreEntry& entry) {
    // AddScore refuses an entry marked empty, so the mark has to go before the entry is ranked.
    entry.empty = false;
    if (!in.String(entry.playerName) || !in.I8(entry.time.days) || !in.I8(entry.time.hours) ||
        !in.I8(entry.time.minutes) || !in.I8(entry.time.seconds))
        return false;
    for (MoveRecord& move : entry.moves) {
        if (!ReadMove(in, move))
            return false;
    }
    return true;
}

bool ReadHeader(CByteReader& in) {
    std::uint32_t magic = 0;
    if (!in.U32(magic) || magic != DATA_FILE_MAGIC)
        return false;
    Trace(u"Info: CScoreTable::Load - Check value passed\n");
    CString product;
    if (!in.String(product) || product != DATA_FILE_PRODUCT)
        return false;
    Trace(u"Info: CScoreTable::Load - App ID passed\n");
    std::uint32_t version = 0;
    // Only lower version numbers are refused; this one and higher ones are read alike.
    if (!in.U32(version) || version < DATA_FILE_VERSION)
        return false;
    Trace(u"Info: CScoreTable::Load - Version passed\n");
    return true;
}

} // namespace

void CScoreEntry::Reset() {
    empty = true;
    playerName.Empty();
    time = {};
    moves.fill(MoveRecord::Empty());
}

// Relies on the used entries standing first, in ascending time. An equal time ranks ahead of the
// listed one: with 100, 120 and 130 seconds listed, a new 120 gets place 1. The result is -1 when
// the list is full and each listed time is faster.
int CLayoutScores::PlaceOf(const PlayTime& time) const {
    const std::int32_t total = time.TotalSeconds();
    for (int i = 0; i < ENTRIES; ++i) {
        const CScoreEntry& listed = entries[static_cast<std::size_t>(i)];
        if (listed.empty || total <= listed.time.TotalSeconds())
            return i;
    }
    return -1;
}

int CLayoutScores::Insert(const CScoreEntry& entry) {
    const int place = PlaceOf(entry.time);
    if (place < 0)
        return -1;
    // Moves from the end towards the place, so that each entry is copied before it is overwritten.
    // In a full list the last entry drops out.
    for (int j = ENTRIES - 1; j > place; --j)
        entries[static_cast<std::size_t>(j)] = entries[static_cast<std::size_t>(j - 1)];
    entries[static_cast<std::size_t>(place)] = entry;
    return place;
}

// The pointer leads into m_records, so it must not be kept across a merge or a load, which replace
// the records.
const CLayoutScores* CScoreTable::Find(const CString& layoutName) const {
    const auto it = m_index.find(layoutName.Str());
    return it == m_index.end() ? nullptr : &m_records[it->second];
}

CLayoutScores* CScoreTable::FindRecord(const CString& layoutName) {
    return const_cast<CLayoutScores*>(std::as_const(*this).Find(layoutName));
}

CLayoutScores* CScoreTable::FindOrAppend(const CString& layoutName) {
    if (CLayoutScores* record = FindRecord(layoutName))
        return record;
    if (m_records.size() >= MAX_RECORDS) {
        Trace(u"Warning: CScoreTable: %d layouts have records; none is added for %s\n", m_records.size(),
              layoutName);
        return nullptr;
    }
    CLayoutScores& record = m_records.emplace_back();
    record.layoutName = layoutName;
    // A position stays right when m_records grows, where a pointer might not. It is taken after
    // the append, hence size() - 1.
    m_index.emplace(layoutName.Str(), m_records.size() - 1);
    return &record;
}

void CScoreTable::CountPlayed(const CString& layoutName) {
    if (CLayoutScores* record = FindOrAppend(layoutName)) {
        ++record->played;
        Changed();
    }
}

// Returns 0 when the win was counted and 1 when the layout has no record. Unlike CountPlayed it
// makes none.
int CScoreTable::CountWon(const CString& layoutName) {
    CLayoutScores* record = FindRecord(layoutName);
    if (!record)
        return 1;
    ++record->won;
    Changed();
    return 0;
}

// An empty entry is turned away before FindOrAppend, so it cannot create a record. The result is
// the place taken, or -1 when the entry was not listed.
int CScoreTable::AddScore(const CString& layoutName, const CScoreEntry& entry) {
    CLayoutScores* record = entry.empty ? nullptr : FindOrAppend(layoutName);
    const int place = record ? record->Insert(entry) : -1;
    if (place >= 0)
        Changed();
    return place;
}

int CScoreTable::PlaceOf(const CString& layoutName, const PlayTime& time) const {
    if (const CLayoutScores* record = Find(layoutName))
        return record->PlaceOf(time);
    // AddScore makes the record, unless the table has no room for one.
    return m_records.size() < MAX_RECORDS ? 0 : -1;
}

// Returns 1 when the name was set, otherwise 0. A place from AddScore holds only until another
// score is inserted at or above it, which shifts the entries down.
int CScoreTable::SetScoreName(const CString& layoutName, int place, const CString& name) {
    CLayoutScores* record = FindRecord(layoutName);
    if (!record || place < 0 || place >= CLayoutScores::ENTRIES)
        return 0;
    CScoreEntry& entry = record->entries[static_cast<std::size_t>(place)];
    if (entry.empty)
        return 0;
    entry.playerName = name;
    Changed();
    return 1;
}

void CScoreTable::MergeNames(std::span<const CString> names, const CString& into) {
    const auto known = [names](const CString& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // Nothing is rebuilt unless some record would really get another name; a record already called
    // `into` does not count.
    if (std::none_of(m_records.begin(), m_records.end(),
                     [&](const CLayoutScores& r) { return known(r.layoutName) && r.layoutName != into; }))
        return;
    // Entries of the merged layouts compete for one list, and adding them one by one through
    // AddScore keeps the fastest.
    CScoreTable merged;
    for (const CLayoutScores& record : m_records) {
        const CString& name = known(record.layoutName) ? into : record.layoutName;
        for (const CScoreEntry& entry : record.entries)
            (void)merged.AddScore(name, entry);
        // No more records than before, so there is one.
        CLayoutScores* target = merged.FindOrAppend(name);
        target->played = record.played;
        target->won = record.won;
    }
    m_records = std::move(merged.m_records);
    m_index = std::move(merged.m_index);
}

HRESULT CScoreTable::SaveScores(const CString& path) const {
    std::vector<std::uint8_t> bytes;
    // The bytes are complete before the file is touched, so a table that is too large never gets
    // as far as writing.
    RETURN_IF_FAILED(ToBytes(bytes));
    return WriteFileSafely(path, bytes);
}

// The order of the fields is the one ReadScores expects, so both must change together. `bytes` is
// set only on success.
HRESULT CScoreTable::ToBytes(std::vector<std::uint8_t>& bytes) const {
    CByteWriter out;
    out.U32(DATA_FILE_MAGIC);
    out.String(DATA_FILE_PRODUCT);
    out.U32(DATA_FILE_VERSION);
    out.U32(static_cast<std::uint32_t>(m_records.size()));
    for (const CLayoutScores& record : m_records) {
        out.String(record.layoutName);
        out.U32(record.played);
        out.U32(record.won);
        for (const CScoreEntry& entry : record.entries) {
            // The flag stands alone for an empty entry; the reader then goes straight to the next
            // flag.
            out.U8(entry.empty ? 1 : 0);
            if (entry.empty)
                continue;
            // An empty name is written as one blank.
            out.String(entry.playerName.IsEmpty() ? std::u16string_view(u" ") : entry.playerName.View());
            out.I8(entry.time.days);
            out.I8(entry.time.hours);
            out.I8(entry.time.minutes);
            out.I8(entry.time.seconds);
            for (const MoveRecord& move : entry.moves)
                WriteMove(out, move);
        }
    }
    // The closing magic lets the reader detect a file that was cut short or has fallen out of
    // step.
    out.U32(DATA_FILE_MAGIC);
    // The same limit that LoadScores sets for reading the file.
    if (out.Bytes().size() > MAX_SCORE_FILE_BYTES) {
        Trace(u"Error: CScoreTable::SaveScores: %d bytes are more than a load takes\n", out.Bytes().size());
        return E_FAIL;
    }
    bytes = out.Bytes();
    return S_OK;
}

HRESULT CScoreTable::LoadScores(const CString& path) {
    // Cleared before the file is opened, so the old scores do not survive a missing or unreadable
    // file.
    ClearScores();
    std::vector<std::uint8_t> bytes;
    // A file that is there but cannot be read says so (STG_E_READFAULT).
    if (const HRESULT hr = ReadWholeFile(path, bytes, MAX_SCORE_FILE_BYTES); Failed(hr)) {
        Trace(u"Warning: No score table file\r\n");
        return hr;
    }
    Trace(u"Info: CScoreTable::Load - Scores are open\n");
    return ReadScores(bytes);
}

HRESULT CScoreTable::ReadScores(std::span<const std::uint8_t> bytes) {
    ClearScores();
    // Entries go through the ranking rule again, as the file is read.
    CScoreTable loaded;
    CByteReader in(bytes);
    std::uint32_t recordCount = 0;
    // The count is checked before the loop, so a damaged number cannot set off a huge run of
    // reads.
    if (!ReadHeader(in) || !in.U32(recordCount) || recordCount > MAX_RECORDS)
        return E_FAIL;
    CScoreEntry entry;
    for (std::uint32_t r = 0; r < recordCount; ++r) {
        CString name;
        std::uint32_t played = 0;
        std::uint32_t won = 0;
        if (!in.String(name) || !in.U32(played) || !in.U32(won))
            return E_FAIL;
        for (int i = 0; i < CLayoutScores::ENTRIES; ++i) {
            std::uint8_t empty = 0;
            if (!in.U8(empty))
                return E_FAIL;
            if (empty != 0)
                continue;
            // A layout name listed twice in the file shares one record. Its entries can then
            // exceed the list, and one too slow for a place fails the load.
            if (!ReadUsedEntry(in, entry) || loaded.AddScore(name, entry) < 0)
                return E_FAIL;
            Trace(u"Info: CScoreTable::Load - One record loaded\n");
        }
        // At most MAX_RECORDS names, so there is a record.
        CLayoutScores* record = loaded.FindOrAppend(name);
        record->played = played;
        record->won = won;
    }
    std::uint32_t endMagic = 0;
    if (!in.U32(endMagic) || endMagic != DATA_FILE_MAGIC)
        return E_FAIL;
    Trace(u"Info: CScoreTable::Load - Check value passed\n");
    Trace(u"Info: CScoreTable::Load - Scores are loaded\n");
    // Reached only after the whole input has passed, so a failure on the way leaves no half-read
    // scores. Just the records and their index are taken over; the change sink set on this table
    // stays.
    m_records = std::move(loaded.m_records);
    m_index = std::move(loaded.m_index);
    return S_OK;
}
