#pragma once

#include <cstdint>

// Every operation that can fail returns one of these 32-bit status codes.
// Failures are negative; callers test with Failed() and pass them up unchanged.
// The type is an enumeration so that the compiler reports a status that a
// caller drops; where dropping one is the design, the call is cast to void.
enum [[nodiscard]] HRESULT : std::int32_t{};

constexpr HRESULT MakeStatus(std::uint32_t code) {
    return static_cast<HRESULT>(static_cast<std::int32_t>(code));
}

constexpr HRESULT S_OK = MakeStatus(0);
constexpr HRESULT S_FALSE = MakeStatus(1);
constexpr HRESULT E_FAIL = MakeStatus(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = MakeStatus(0x8007000Eu);
constexpr HRESULT E_POINTER = MakeStatus(0x80004003u);
constexpr HRESULT E_INVALIDARG = MakeStatus(0x80070057u);
constexpr HRESULT E_NOTIMPL = MakeStatus(0x80004001u);
// A file that is there but could not be read (no permission, not a regular
// file), as opposed to E_FAIL for one that is missing.
constexpr HRESULT STG_E_READFAULT = MakeStatus(0x8003001Eu);
// A file larger than its reader takes: damaged, as no file it reads is that
// large (the value of ERROR_FILE_TOO_LARGE).
constexpr HRESULT E_FILE_TOO_LARGE = MakeStatus(0x800700DFu);
// A save at exit that could not be made; the player has been told which.
constexpr HRESULT STG_E_WRITEFAULT = MakeStatus(0x8003001Du);

constexpr bool Failed(HRESULT hr) {
    return hr < 0;
}
constexpr bool Succeeded(HRESULT hr) {
    return hr >= 0;
}

// Of steps that all run, the first failure, else the latest result:
//   hr = FirstFailure(hr, NextStep());
constexpr HRESULT FirstFailure(HRESULT sofar, HRESULT next) {
    return Failed(sofar) ? sofar : next;
}

// Of steps where each needs the one before, a failure ends the caller with
// that status unchanged; the step is evaluated once:
//   RETURN_IF_FAILED(NextStep());
#define RETURN_IF_FAILED(expr)                                                                               \
    do {                                                                                                     \
        const HRESULT returnIfFailedStatus_ = (expr);                                                        \
        if (Failed(returnIfFailedStatus_))                                                                   \
            return returnIfFailedStatus_;                                                                    \
    } while (false)
