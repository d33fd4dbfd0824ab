#include "content/CCatalogue.h"

#include "game/LayoutFile.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

#include <new>
#include <set>

namespace {

// The real folders walked so far, by identity: a folder reached again, through
// a link or as a second start, is not walked twice, so every folder costs one
// listing however many links lead to it.
using Walked = std::set<FileIdentity>;

// Marks the folder as walked; false when it was already, or cannot be found.
bool FirstVisit(const CString& folder, Walked& walked) {
    FileIdentity identity;
    if (Failed(GetFileIdentity(folder, identity)))
        return false;
    try {
        return walked.insert(identity).second;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The walk of one folder, depth first: a subfolder's contents come before the
// remaining names of its folder.
void Walk(const CString& folder, std::u16string_view extension, CCatalogue& catalogue, Walked& walked) {
    std::vector<DirEntry> names;
    if (Failed(ListDirectory(folder, names)))
        return;
    for (const DirEntry& e : names) {
        const CString full = folder + e.name;
        const std::size_t slash = full.ReverseFind(u'/');
        const CString last = slash == CString::npos ? full : full.Mid(slash + 1);
        if (last == u"." || last == u"..")
            continue;
        if (e.isDirectory) {
            if (FirstVisit(full, walked))
                Walk(full + u"/", extension, catalogue, walked);
            continue;
        }
        const std::size_t dot = full.ReverseFind(u'.');
        if ((dot == CString::npos ? full.View() : full.View().substr(dot)) == extension)
            catalogue.Add(full);
    }
}

void WalkAll(const std::vector<CString>& folders, std::u16string_view extension, CCatalogue& catalogue) {
    Walked walked;
    // A folder given twice, or lying inside one walked before it (the data
    // folder inside the program folder), is not listed again.
    for (const CString& folder : folders)
        if (FirstVisit(folder, walked))
            Walk(folder, extension, catalogue, walked);
}

} // namespace

void CCatalogue::Add(const CString& text) {
    try {
        m_entries.push_back(text);
    } catch (const std::bad_alloc&) {
        // The entry is left out; the walk goes on.
    }
}

std::vector<CString> CatalogueFolders(const CString& programFolder) {
    return {programFolder, GetUserDataDirectory()};
}

HRESULT RefreshLayoutCatalogue(CLayoutCatalogue& catalogue, const std::vector<CString>& folders) {
    catalogue.Clear();
    catalogue.Add(BUILT_IN_LAYOUT_ID);
    WalkAll(folders, u".jwl", catalogue);
    return S_OK;
}

HRESULT RefreshTileSetCatalogue(CTileSetCatalogue& catalogue, const std::vector<CString>& folders) {
    catalogue.Clear();
    WalkAll(folders, u".jwt", catalogue);
    return S_OK;
}

int FindEntry(const CCatalogue& catalogue, const CString& text) {
    for (std::size_t i = 0; i < catalogue.GetCount(); ++i)
        if (catalogue.GetEntry(i) == text)
            return static_cast<int>(i);
    return -1;
}

HRESULT LoadLayoutEntry(const CLayoutCatalogue& catalogue, int index, CLayout& layout,
                        const IGameTexts* language) {
    if (index < 0 || static_cast<std::size_t>(index) >= catalogue.GetCount())
        return E_INVALIDARG;
    const CString& entry = catalogue.GetEntry(static_cast<std::size_t>(index));
    const HRESULT hr =
        entry == BUILT_IN_LAYOUT_ID ? LoadBuiltInLayout(layout, language) : LoadLayoutFile(layout, entry);
    return Failed(hr) ? hr : S_OK;
}
