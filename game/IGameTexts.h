#pragma once

#include "platform/CString.h"

// The texts that the rules put into a game, from the language file: the name
// of the built-in layout and the name a new score starts with.
class IGameTexts {
public:
    virtual ~IGameTexts() = default;
    virtual CString GetDefaultLayoutName() const = 0;
    virtual CString GetDefaultPlayerName() const = 0;
};
