// The two text formats a player may edit by hand: the language file and the
// settings store. Whatever the store reads must survive its own round trip.
#include "platform/CUserStore.h"
#include "services/CLanguageManager.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CLanguageManager language;
    if (Failed(language.RegisterVariables()))
        return 0;
    language.LoadLanguageText(text);
    // Every text is a format string a translator controls: formatting it with
    // the arguments the screens pass must be safe whatever it holds.
    for (std::int32_t id = 1; id <= LANG_MSG_FILE_NOT_SAVED; ++id) {
        const CString t = language.GetVariableText(id);
        (void)CString::Formatted(t.View(), 1, 2, 3, 4);
        (void)CString::Formatted(t.View(), u"name");
    }

    CUserStore store;
    store.FromText(text);
    const std::string written = store.ToText();
    CUserStore again;
    again.FromText(written);
    if (again.ToText() != written)
        std::abort();
    return 0;
}
