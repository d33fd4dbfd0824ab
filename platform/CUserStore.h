#pragma once

#include "platform/CString.h"
#include "platform/Status.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A per-user store of named DWORD and string values in a text file, one value
// a line:
//
//   Orientation=dword:90
//   Layout=string:"/home/me/layouts/fort.jwl"
//
// Strings escape \\, \", \n, \r, \t and use \uXXXX for other control
// characters and lone surrogates, so that every UTF-16 text reads back
// exactly. A line that cannot be read counts as a missing value.
class CUserStore {
public:
    // The settings file in the user's configuration folder.
    static CString SettingsPath();

    // Reads the file at path. E_FAIL when there is none, E_FILE_TOO_LARGE for
    // one too large to be a store, STG_E_READFAULT when it is there but cannot
    // be read; the store is then empty.
    HRESULT Open(const CString& path);
    // Writes every value to path through a temporary file, creating the
    // folder. E_FAIL when that fails; the old file is then kept.
    HRESULT Save(const CString& path) const;

    // Names compare without regard to ASCII case. A value of the other type
    // counts as missing.
    bool QueryDword(std::u16string_view name, std::uint32_t& value) const;
    bool QueryString(std::u16string_view name, CString& value) const;
    // Names are letters, digits, '_', '-' and '.'; E_INVALIDARG for others.
    HRESULT SetDword(std::u16string_view name, std::uint32_t value);
    HRESULT SetString(std::u16string_view name, const CString& value);

    // The file's text for the values (for tests and for Save).
    std::string ToText() const;
    void FromText(std::string_view text);

private:
    struct Value {
        CString name;
        bool isString = false;
        std::uint32_t dword = 0;
        CString text;
    };

    const Value* Find(std::u16string_view name) const;
    HRESULT Set(std::u16string_view name, Value value);

    // The values in the order they were first set (the file's order), and
    // their places by name folded to lower case.
    std::vector<Value> m_values;
    std::unordered_map<std::u16string, std::size_t> m_index;
};
