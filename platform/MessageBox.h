#pragma once

#include "platform/CString.h"
#include "platform/Status.h"

#include <cstdint>

// Message boxes at start-up. The text always goes to standard error; a window
// backend adds its own box. Only an OK button exists, so there is no answer.

constexpr std::uint32_t MB_OK = 0x00;
constexpr std::uint32_t MB_ICONERROR = 0x10;
constexpr std::uint32_t MB_ICONWARNING = 0x30;
constexpr std::uint32_t MB_ICONMASK = 0xF0;

using MessageBoxHandler = void (*)(const CString& text, const CString& caption, std::uint32_t flags);

// The text on standard error, and in the backend's box (the SDL one) unless handler is null.
void ShowMessageBox(MessageBoxHandler handler, const CString& text, const CString& caption,
                    std::uint32_t flags);
