#pragma once

#include "game/CLayout.h"
#include "platform/CString.h"
#include "platform/Status.h"

#include <cstddef>
#include <vector>

class IGameTexts;

// What the player can choose from: an ordered list of texts, in the order of the
// folder walk that filled it (not sorted).
class CCatalogue {
public:
    std::size_t GetCount() const { return m_entries.size(); }
    const CString& GetEntry(std::size_t index) const { return m_entries[index]; }
    const std::vector<CString>& Entries() const { return m_entries; }

    // Adds an entry; when the list cannot grow the entry is dropped.
    void Add(const CString& text);
    void Clear() { m_entries.clear(); }

private:
    std::vector<CString> m_entries;
};

// Entry 0 is "*default*", the built-in layout; the others are full paths of ".jwl" files.
class CLayoutCatalogue : public CCatalogue {};

// Full paths of tile-set packages (".jwt").
class CTileSetCatalogue : public CCatalogue {};

// The folders the catalogues walk, in order: the program folder, then the
// per-user data folder, where a player adds layouts and tile sets of their own.
std::vector<CString> CatalogueFolders(const CString& programFolder);

// Empties the list, adds "*default*", then walks the folders for ".jwl" files.
HRESULT RefreshLayoutCatalogue(CLayoutCatalogue& catalogue, const std::vector<CString>& folders);
// Empties the list and walks the folders for ".jwt" files.
HRESULT RefreshTileSetCatalogue(CTileSetCatalogue& catalogue, const std::vector<CString>& folders);

// Index of the first entry equal to text (case-sensitive), or -1.
int FindEntry(const CCatalogue& catalogue, const CString& text);

// Loads the built-in layout for "*default*", else the layout file; every
// non-negative result becomes S_OK. E_INVALIDARG for an index outside the list.
HRESULT LoadLayoutEntry(const CLayoutCatalogue& catalogue, int index, CLayout& layout,
                        const IGameTexts* language);
