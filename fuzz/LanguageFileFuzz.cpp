#include "fuzz/FuzzSupport.h"
#include "services/CLanguageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScratchFile file(data, size, ".lng");
    CLanguageManager language;
    language.RegisterVariables();
    FUZZ_CHECK(Succeeded(language.LoadLanguageFile(file.Path())));
    // Every text is a format string a translator controls: formatting it
    // with the arguments a screen passes must be safe whatever it holds.
    for (std::int32_t id = 1; id <= 160; ++id) {
        const CString text = language.GetVariableText(id);
        (void)CString::Formatted(text.View(), 1, 2, 3, 4);
        (void)CString::Formatted(text.View(), u"name");
    }
    return 0;
}
