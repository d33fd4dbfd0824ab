// The layout-file reader on arbitrary bytes.
#include "content/LayoutFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CLayout layout;
    LoadLayoutBuffer(layout, {data, size});
    return 0;
}
