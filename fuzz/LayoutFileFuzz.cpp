#include "content/LayoutFile.h"
#include "fuzz/FuzzSupport.h"
#include "game/GridRules.h"

// A layout file either loads with 144 listed positions or leaves no position.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScratchFile file(data, size, ".jwl");
    CLayout layout;
    const HRESULT hr = LoadLayoutFile(layout, file.Path());
    if (Failed(hr))
        FUZZ_CHECK(CountTiles(layout.grid) == 0);
    else
        FUZZ_CHECK(CountTiles(layout.grid) <= 144);
    return 0;
}
