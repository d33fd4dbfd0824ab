// The "tileset.ini" reader on arbitrary bytes, as a tile-set package gives
// them: keys are found without regard to case, whatever the text holds.
#include "content/CKeyValueText.h"
#include "fuzz/FuzzSupport.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CKeyValueText values;
    values.Parse(CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size)));
    FUZZ_CHECK(values.Get(u"Name") == values.Get(u"NAME"));
    FUZZ_CHECK(values.Get(u"author") == values.Get(u"Author"));
    return 0;
}
