#pragma once

#include "game/CLayout.h"
#include "platform/CString.h"
#include "platform/Status.h"

#include <cstdint>
#include <span>

class IGameTexts;

// The catalogue entry of the layout that ships inside the program.
inline constexpr char16_t BUILT_IN_LAYOUT_ID[] = u"*default*";

// Reads a ".jwl" layout file: an XML root whose "jw:name", "jw:author" and
// "jw:tiles" children give the name, the author and the 144 positions. On
// failure the layout has no positions (texts read so far are kept) and a
// negative status is returned. Duplicate positions are accepted here; the
// deal refuses a layout without exactly 144 slots.
HRESULT LoadLayoutFile(CLayout& layout, const CString& path);
// The same for the bytes of a layout file.
HRESULT LoadLayoutBuffer(CLayout& layout, std::span<const std::uint8_t> bytes);

// Puts the built-in layout into `layout`; its name is the language text
// "default_layout_name" (empty without a language manager), the author is
// empty and the version is left as it was.
HRESULT LoadBuiltInLayout(CLayout& layout, const IGameTexts* language);
