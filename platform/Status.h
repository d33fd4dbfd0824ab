#pragma once

#include <cstdint>

// Every operation that can fail returns one of these 32-bit status codes.
// Failures are negative; callers test with Failed() and pass them up unchanged.
using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
// A file that is there but could not be read (no permission, not a regular
// file, over its size cap), as opposed to E_FAIL for one that is missing.
constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);
// A save at exit that could not be made; the player has been told which.
constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du);

constexpr bool Failed(HRESULT hr) {
    return hr < 0;
}
constexpr bool Succeeded(HRESULT hr) {
    return hr >= 0;
}
