#pragma once

#include "platform/CMessageQueue.h"
#include "platform/CStopPipe.h"
#include "platform/CString.h"
#include "platform/Status.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Drives the program from a script of user actions. The queue calls it once
// every message, due timer and worker thread has settled; it then performs
// lines until one posts input or waits. The end of the script closes the main
// window as "close" does.
class CScriptDriver : public IIdleSource {
public:
    struct Line {
        enum Kind { Wait, Down, Move, Up, Tap, Wheel, Char, Key, Activate, Shot, WindowShot, Close } kind;
        std::int64_t a = 0;
        std::int64_t b = 0;
        std::int64_t c = 0;
        std::u16string text;
        int number = 0;
    };

    // Writes a shot to path: the physical screen for a zoom of 0, else the
    // picture as the window shows it, upright, each pixel zoom x zoom.
    using ShotHandler = std::function<HRESULT(const CString& path, std::int32_t zoom)>;

    CScriptDriver();
    ~CScriptDriver() override;
    CScriptDriver(const CScriptDriver&) = delete;
    CScriptDriver& operator=(const CScriptDriver&) = delete;

    // Reads a whole script file (a regular file of at most a few megabytes)
    // and checks every line: E_INVALIDARG with the first bad line in error.
    // "-" reads standard input line by line as the script goes on.
    HRESULT Open(const std::string& path, std::string& error);
    // A script given as text (tests).
    HRESULT OpenText(const std::string& text, std::string& error);
    void SetShotHandler(ShotHandler handler) { m_shot = std::move(handler); }

    // Parses one line; false with a reason for a bad one. Empty and comment lines give no command.
    static bool ParseLine(const std::string& text, int number, std::vector<Line>& out, std::string& error);

    std::uint64_t OnSettled(std::uint64_t now) override;
    // Any thread: a script read from standard input ends now, as its end would.
    void Interrupt();
    bool IsFinished() const { return m_closed; }
    // Whether a line failed (a shot that could not be written, an action that
    // could not be posted, a bad line read from standard input).
    bool HadError() const { return m_error; }

private:
    bool NextLine(Line& out);
    // The next line of standard input; false at its end or on an interrupt.
    bool ReadStreamLine(std::string& line);
    // Hands one action of the current line to the main window; an action that
    // cannot be posted fails the run.
    void Send(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

    std::string m_name;
    std::vector<Line> m_lines;
    std::size_t m_next = 0;
    bool m_streaming = false;
    int m_streamLine = 0;
    std::string m_pending;
    CStopPipe m_interrupt;
    bool m_haveCurrent = false;
    Line m_current{};
    int m_phase = 0;
    std::uint64_t m_until = 0;
    bool m_closed = false;
    bool m_error = false;
    ShotHandler m_shot;
};
