#include "content/CKeyValueText.h"

#include <new>

namespace {

CString Lower(CString s) {
    return s.MakeLower();
}

} // namespace

void CKeyValueText::Parse(const CString& text) {
    m_values.clear();
    std::size_t start = 0;
    while (start <= text.GetLength()) {
        const std::size_t feed = text.Find(u'\n', start);
        CString line;
        if (feed == CString::npos) {
            line = text.Mid(start);
        } else {
            line = text.Mid(start, feed - start);
            // Only the CR of a CR LF pair goes: a file saved with bare line feeds
            // keeps the last character of every line.
            if (!line.IsEmpty() && line[line.GetLength() - 1] == u'\r')
                line = line.Left(line.GetLength() - 1);
        }
        const std::size_t eq = line.Find(u'=');
        if (eq != CString::npos) {
            CString key = line.Left(eq), value = line.Mid(eq + 1);
            key.Trim();
            value.Trim();
            try {
                m_values[Lower(key)] = value;
            } catch (const std::bad_alloc&) {
                // A value that cannot be kept reads as missing.
            }
        }
        if (feed == CString::npos)
            break;
        start = feed + 1;
    }
}

CString CKeyValueText::Get(const CString& key) const {
    const auto it = m_values.find(Lower(key));
    return it == m_values.end() ? CString() : it->second;
}
