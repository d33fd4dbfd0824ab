// The layout-file reader on arbitrary bytes: a layout either loads with at
// most 144 listed positions or is left with none.
#include "fuzz/FuzzSupport.h"
#include "game/GridRules.h"
#include "game/LayoutFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CLayout layout;
    if (Failed(LoadLayoutBuffer(layout, {data, size})))
        FUZZ_CHECK(CountTiles(layout.grid) == 0);
    else
        FUZZ_CHECK(CountTiles(layout.grid) <= 144);
    return 0;
}
