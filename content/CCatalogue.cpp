#include "content/CCatalogue.h"

#include "game/LayoutFile.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>

namespace {

// The walk of one folder, depth first: a subfolder's contents come before the
// remaining names of its folder. Folders already on the way down (reached again
// through a link) are not walked twice, so a link loop ends the descent.
void Walk(const CString& folder, std::u16string_view extension, CCatalogue& catalogue,
          std::vector<std::string>& descent) {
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
            std::error_code ec;
            const std::string real = std::filesystem::canonical(full.ToUtf8(), ec).string();
            if (ec || std::find(descent.begin(), descent.end(), real) != descent.end())
                continue;
            try {
                descent.push_back(real);
            } catch (const std::bad_alloc&) {
                continue;
            }
            Walk(full + u"/", extension, catalogue, descent);
            descent.pop_back();
            continue;
        }
        const std::size_t dot = full.ReverseFind(u'.');
        if ((dot == CString::npos ? full.View() : full.View().substr(dot)) == extension)
            catalogue.Add(full);
    }
}

void WalkAll(const std::vector<CString>& folders, std::u16string_view extension, CCatalogue& catalogue) {
    std::vector<std::string> walked;
    for (const CString& folder : folders) {
        std::error_code ec;
        const std::string real = std::filesystem::canonical(folder.ToUtf8(), ec).string();
        // The same folder given twice (the data folder set to the program folder) is walked once.
        if (ec || std::find(walked.begin(), walked.end(), real) != walked.end())
            continue;
        std::vector<std::string> descent;
        try {
            walked.push_back(real);
            descent.push_back(real);
        } catch (const std::bad_alloc&) {
            continue;
        }
        Walk(folder, extension, catalogue, descent);
    }
}

} // namespace

void CCatalogue::Add(const CString& text) {
    try {
        m_entries.push_back(text);
    } catch (const std::bad_alloc&) {
        // The entry is left out; the walk goes on.
    }
}

std::vector<CString> CatalogueFolders() {
    return {GetAppDirectory(), GetUserDataDirectory()};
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
