#include "fuzz/FuzzSupport.h"
#include "gfx/Archive.h"
#include "gfx/CArchive.h"

#include <vector>

// A damaged zip never yields more than its member may hold, and never crashes;
// the index finds what a one-off read finds, whatever the case of the name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScratchFile file(data, size, ".dat");
    std::vector<std::uint8_t> bytes;
    const HRESULT once = ReadMember(file.Path(), u"a.png", bytes);
    if (Succeeded(once))
        FUZZ_CHECK(bytes.size() <= MAX_MEMBER_BYTES);
    CArchive archive(file.Path());
    if (Succeeded(archive.Open())) {
        std::vector<std::uint8_t> again;
        FUZZ_CHECK(archive.Read(u"A.PNG", again) == once);
        FUZZ_CHECK(again == bytes);
        FUZZ_CHECK(archive.HasMember(u"a.png") == archive.HasMember(u"A.pNg"));
        FUZZ_CHECK(Failed(once) || archive.HasMember(u"a.png"));
    }
    CImage picture;
    if (Failed(LoadImageFromArchive(picture, archive, u"a.png", true, IMAGE_FORMAT_PNG)))
        FUZZ_CHECK(!picture.IsLoaded());
    return 0;
}
