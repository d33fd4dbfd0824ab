#include "fuzz/FuzzSupport.h"
#include "platform/CUserStore.h"

#include <string_view>

// Whatever a store file holds, what the store writes back reads back the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CUserStore store;
    store.FromText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string text = store.ToText();
    CUserStore again;
    again.FromText(text);
    FUZZ_CHECK(again.ToText() == text);
    return 0;
}
