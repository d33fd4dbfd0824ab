#include "fuzz/FuzzSupport.h"
#include "gfx/Archive.h"

#include <vector>

// A damaged zip never yields more than its member may hold, and never crashes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScratchFile file(data, size, ".dat");
    std::vector<std::uint8_t> bytes;
    if (Succeeded(ReadMember(file.Path(), u"a.png", bytes)))
        FUZZ_CHECK(bytes.size() <= MAX_MEMBER_BYTES);
    CImage picture;
    if (Failed(LoadImageFromArchive(picture, file.Path(), u"a.png", true, IMAGE_FORMAT_PNG)))
        FUZZ_CHECK(!picture.IsLoaded());
    return 0;
}
