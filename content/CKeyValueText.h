#pragma once

#include "platform/CString.h"

#include <map>

// The "key = value" lines of "tileset.ini". Keys are compared in lower case; a
// later line with the same key replaces the earlier value.
class CKeyValueText {
public:
    // Each line feed ends a line, and the character before it is dropped (taken
    // to be the carriage return of CR LF); the text after the last line feed is a
    // line as it stands. Lines without "=" are ignored; key and value are trimmed.
    void Parse(const CString& text);
    // The value of key, or an empty text.
    CString Get(const CString& key) const;

private:
    std::map<CString, CString> m_values;
};
