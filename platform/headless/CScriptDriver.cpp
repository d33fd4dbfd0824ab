/*
 * Turns a script of text lines into posted window messages and screen shots, one step at a time. A
 * script file is parsed whole before anything runs, while standard input is read and parsed line
 * by line as the run asks for more. OnSettled is a small state machine: it fetches a line through
 * NextLine, acts on it and returns the time of its next step, keeping its place in m_current,
 * m_haveCurrent and m_phase between calls. A bad stream line, a failed post or a failed shot sets
 * m_error, and running out of lines closes the main window.
 */
#include "platform/headless/CScriptDriver.h"

#include "platform/FileSystem.h"
#include "platform/Keys.h"
#include "platform/Utf.h"

#include <cerrno>
#include <charconv>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace {

// How long a tap keeps the button down before it posts the release.
constexpr std::uint32_t TAP_HOLD_MS = 20;
// Once the window has been told to close nothing is left to do, so the next step is put this far
// ahead.
constexpr std::uint64_t AFTER_CLOSE_MS = 60000;
// A script is a few hundred lines; a file this large is not one.
constexpr std::uint64_t MAX_SCRIPT_BYTES = 4 * 1024 * 1024;
constexpr std::size_t MAX_LINE_BYTES = 64 * 1024;
// Notches of one wheel line, either way.
constexpr std::int64_t WHEEL_MOST = 1000;
// The window's zooms, as --zoom takes them.
constexpr std::int64_t WINDOW_SHOT_ZOOM_MOST = 16;

// The whole string must be one decimal number within low and high: "12x", " 12", "+12" and a value
// too large for 64 bits all fail. On failure out keeps its old value.
bool ToNumber(const std::string& s, std::int64_t low, std::int64_t high, std::int64_t& out) {
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < low || v > high)
        return false;
    out = v;
    return true;
}

// For numbers that cannot be negative: "-1" parses but falls below the lower bound of 0.
bool ToNumber(const std::string& s, std::int64_t high, std::int64_t& out) {
    return ToNumber(s, 0, high, out);
}

// Strips blanks and tabs at both ends and keeps those inside: in "  a b " first is 2 and last is
// 4, so 3 characters from 2 give "a b".
std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    // A string of blanks alone must stop here, since substr throws on a start of npos.
    if (first == std::string::npos)
        return std::string();
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

} // namespace

CScriptDriver::CScriptDriver() = default;

CScriptDriver::~CScriptDriver() = default;

// Touches only the stop pipe and none of the script's state. The wait in ReadStreamLine then
// fails, NextLine reports the end and OnSettled closes the window. A script read from a file does
// not look at the pipe.
void CScriptDriver::Interrupt() {
    m_interrupt.Stop();
}

// One read may bring several lines or part of one, so m_pending carries the bytes not yet handed
// out from call to call.
bool CScriptDriver::ReadStreamLine(std::string& line) {
    for (;;) {
        // Lines already buffered go out before any wait: their bytes have left the descriptor and
        // would not make it readable again. An interrupt therefore takes effect only after the
        // complete lines held here.
        if (const auto lf = m_pending.find('\n'); lf != std::string::npos) {
            line = m_pending.substr(0, lf);
            m_pending.erase(0, lf + 1);
            return true;
        }
        // Reached only when no line feed is buffered, so it bounds the memory that input without
        // line ends can take.
        if (m_pending.size() > MAX_LINE_BYTES) {
            std::cerr << "jadewick: script -:" << m_streamLine + 1 << ": line too long\n";
            m_error = true;
            return false;
        }
        // Standard input, or an interrupt: a signal ends the script as its end would.
        if (!m_interrupt.WaitReadable(0))
            return false;
        char buffer[4096];
        const ssize_t n = read(0, buffer, sizeof(buffer));
        // Nothing was read but the input has not ended, so go back to waiting.
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            // At the end of input a last line without a line feed still counts. It empties
            // m_pending, so the next call finds nothing and reports the end.
            if (m_pending.empty())
                return false;
            line.swap(m_pending);
            m_pending.clear();
            return true;
        }
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
}

// Appends one Line for a command and nothing for a blank or comment line, both with true. On
// false, out is unchanged and error holds the reason without the line number, which the callers
// add.
bool CScriptDriver::ParseLine(const std::string& raw, int number, std::vector<Line>& out,
                              std::string& error) {
    std::string text = raw;
    // Lines ending in CR LF keep the CR after the split, and Trimmed removes only blanks and tabs,
    // so it would stick to a file name or a typed text.
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    const std::string line = Trimmed(text);
    if (line.empty() || line[0] == '#')
        return true;
    const auto space = line.find_first_of(" \t");
    const std::string command = line.substr(0, space);
    // Drops just one separator, so "char" followed by two blanks and "x" types a blank and then x.
    // Blanks at the end of the line are already gone.
    std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);

    Line l{};
    l.number = number;
    // Handled before comments are cut off, because a typed text may contain '#'.
    if (command == "char") {
        // The text stands as written; "#N" alone is the code N.
        if (rest.empty()) {
            error = "char needs a text";
            return false;
        }
        // "#65" types the single unit 65, an 'A'. "#" alone, "#x" and "#70000", which is above
        // 0xFFFF, are not codes and are typed as they stand.
        std::int64_t code = 0;
        if (rest.size() > 1 && rest[0] == '#' && ToNumber(rest.substr(1), 0xFFFF, code))
            l.text = std::u16string(1, static_cast<char16_t>(code));
        else
            l.text = Utf8ToUtf16(rest);
        l.kind = Line::Char;
        out.push_back(l);
        return true;
    }
    // For the other commands '#' starts a comment wherever it stands, so file names cannot contain
    // one: "shot a#1.png" writes to "a".
    if (const auto comment = rest.find('#'); comment != std::string::npos)
        rest = rest.substr(0, comment);
    rest = Trimmed(rest);
    std::istringstream fields(rest);
    std::vector<std::string> args;
    for (std::string f; fields >> f;)
        args.push_back(f);

    // Checks the argument count and fills l.a, then l.b, with values from 0 to high. There are two
    // slots, so count must not exceed 2.
    const auto numbers = [&](std::size_t count, std::int64_t high, const char* usage) {
        if (args.size() != count) {
            error = std::string("usage: ") + usage;
            return false;
        }
        std::int64_t* slots[] = {&l.a, &l.b};
        for (std::size_t i = 0; i < count; ++i) {
            if (!ToNumber(args[i], high, *slots[i])) {
                error = "bad number '" + args[i] + "' (" + usage + ")";
                return false;
            }
        }
        return true;
    };

    if (command == "wait") {
        l.kind = Line::Wait;
        // The longest wait is one day: 24 x 3600 x 1000 ms.
        if (!numbers(1, 86400000, "wait MS"))
            return false;
    } else if (command == "down" || command == "move" || command == "up" || command == "tap") {
        l.kind = command == "down"   ? Line::Down
                 : command == "move" ? Line::Move
                 : command == "up"   ? Line::Up
                                     : Line::Tap;
        if (!numbers(2, 0xFFFF, (command + " X Y").c_str()))
            return false;
    } else if (command == "wheel") {
        // The notches keep their sign, up positive; 0 would not turn the wheel.
        l.kind = Line::Wheel;
        const char* usage = "wheel X Y N";
        if (args.size() != 3) {
            error = std::string("usage: ") + usage;
            return false;
        }
        // The signed count is taken off first, so that numbers sees exactly the two coordinates.
        // "wheel 10 20 -3" gives a = 10, b = 20 and c = -3.
        const std::string notches = args.back();
        args.pop_back();
        if (!numbers(2, 0xFFFF, usage))
            return false;
        if (!ToNumber(notches, -WHEEL_MOST, WHEEL_MOST, l.c) || l.c == 0) {
            error = "bad number '" + notches + "' (" + usage + ")";
            return false;
        }
    } else if (command == "key") {
        l.kind = Line::Key;
        std::uint32_t key = 0;
        if (args.size() != 1 || !ParseKeyName(args[0], key)) {
            error = args.size() == 1 ? "unknown key '" + args[0] + "'" : "usage: key NAME";
            return false;
        }
        l.a = key;
    } else if (command == "activate") {
        l.kind = Line::Activate;
        if (!numbers(1, 1, "activate 0|1"))
            return false;
    } else if (command == "shot") {
        l.kind = Line::Shot;
        if (rest.empty()) {
            error = "usage: shot FILE";
            return false;
        }
        // Uses the rest of the line rather than args, so a file name may contain blanks.
        l.text = Utf8ToUtf16(rest);
    } else if (command == "windowshot") {
        l.kind = Line::WindowShot;
        const char* usage = "windowshot N FILE";
        // The first blank ends the zoom and all after it is the file name: "windowshot 2 my
        // shot.png" gives a = 2 and "my shot.png".
        const auto gap = rest.find_first_of(" \t");
        if (args.size() < 2 || gap == std::string::npos) {
            error = std::string("usage: ") + usage;
            return false;
        }
        if (!ToNumber(args[0], 1, WINDOW_SHOT_ZOOM_MOST, l.a)) {
            error = "bad number '" + args[0] + "' (" + usage + ")";
            return false;
        }
        l.text = Utf8ToUtf16(Trimmed(rest.substr(gap)));
    } else if (command == "close") {
        l.kind = Line::Close;
        if (!args.empty()) {
            error = "close takes nothing";
            return false;
        }
    } else {
        error = "unknown command '" + command + "'";
        return false;
    }
    out.push_back(l);
    return true;
}

// For "-" nothing is read or checked yet; NextLine reports bad lines when it reaches them. For a
// file, error reads path:line: reason.
HRESULT CScriptDriver::Open(const std::string& path, std::string& error) {
    m_name = path;
    if (path == "-") {
        m_streaming = true;
        return S_OK;
    }
    std::vector<std::uint8_t> bytes;
    if (Failed(ReadWholeFile(CString::FromUtf8(path), bytes, MAX_SCRIPT_BYTES))) {
        error = "cannot read the script " + GetLastFileError().ToUtf8();
        return E_INVALIDARG;
    }
    const HRESULT hr = OpenText(std::string(bytes.begin(), bytes.end()), error);
    if (Failed(hr))
        error = path + ":" + error;
    return hr;
}

// Blank and comment lines are counted too, so the numbers match those of the text. Parsing stops
// at the first bad line.
HRESULT CScriptDriver::OpenText(const std::string& text, std::string& error) {
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::string reason;
        if (!ParseLine(line, number, m_lines, reason)) {
            error = std::to_string(number) + ": " + reason;
            return E_INVALIDARG;
        }
    }
    return S_OK;
}

// False means there is nothing more to run, be it the end of the lines, an interrupt or a bad
// stream line.
bool CScriptDriver::NextLine(Line& out) {
    if (!m_streaming) {
        if (m_next >= m_lines.size())
            return false;
        out = m_lines[m_next++];
        return true;
    }
    std::vector<Line> parsed;
    // Blank and comment lines leave parsed empty, so reading goes on until a line gives a command.
    for (std::string line; parsed.empty();) {
        if (!ReadStreamLine(line))
            return false;
        std::string reason;
        if (!ParseLine(line, ++m_streamLine, parsed, reason)) {
            std::cerr << "jadewick: script -:" << m_streamLine << ": " << reason << "\n";
            m_error = true;
            return false;
        }
    }
    out = parsed.front();
    return true;
}

// A failed post is reported and remembered, but the script goes on with its next line.
void CScriptDriver::Send(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (Succeeded(PostMessageTo(MAIN_WINDOW, message, wParam, lParam)))
        return;
    std::cerr << "jadewick: script line " << m_current.number << ": the action could not be delivered\n";
    m_error = true;
}

// Steps that post input return, so that the queue can deal with the message before the next line
// runs. Steps that post nothing continue with the next line in the same call.
std::uint64_t CScriptDriver::OnSettled(std::uint64_t now) {
    for (;;) {
        if (m_closed)
            return now + AFTER_CLOSE_MS;
        if (!m_haveCurrent) {
            // The end of the script acts as a "close" line. m_closed keeps later calls from
            // posting a second WM_CLOSE.
            if (!NextLine(m_current)) {
                Send(WM_CLOSE);
                m_closed = true;
                return now;
            }
            m_haveCurrent = true;
            m_phase = 0;
        }
        // Refers to m_current, which stays as it is until the top of the loop fetches another
        // line.
        const Line& l = m_current;
        const std::intptr_t point =
            MakePointParam(static_cast<std::int32_t>(l.a), static_cast<std::int32_t>(l.b));
        switch (l.kind) {
        case Line::Wait:
            // The first visit fixes the end time, later ones only compare with it. With now at
            // 1000, "wait 250" returns 1250, and a call at 1100 returns 1250 again instead of
            // starting over.
            if (m_phase == 0) {
                m_until = now + static_cast<std::uint64_t>(l.a);
                m_phase = 1;
            }
            if (now < m_until)
                return m_until;
            m_haveCurrent = false;
            continue;
        case Line::Down:
        case Line::Move:
        case Line::Up:
            Send(l.kind == Line::Down   ? WM_LBUTTONDOWN
                 : l.kind == Line::Move ? WM_MOUSEMOVE
                                        : WM_LBUTTONUP,
                 0, point);
            m_haveCurrent = false;
            return now;
        case Line::Tap:
            // A tap takes two visits: press and set the release time, then release. The phase
            // keeps an early call from pressing twice.
            if (m_phase == 0) {
                Send(WM_LBUTTONDOWN, 0, point);
                m_phase = 1;
                m_until = now + TAP_HOLD_MS;
                return m_until;
            }
            if (now < m_until)
                return m_until;
            Send(WM_LBUTTONUP, 0, point);
            m_haveCurrent = false;
            return now;
        case Line::Wheel:
            Send(WM_MOUSEWHEEL, MakeWheelParam(static_cast<std::int32_t>(l.c)), point);
            m_haveCurrent = false;
            return now;
        case Line::Char:
            // One message for each UTF-16 unit, so a character beyond 0xFFFF arrives as two, its
            // surrogates in order.
            for (char16_t unit : l.text)
                Send(WM_CHAR, unit);
            m_haveCurrent = false;
            return now;
        case Line::Key: {
            // The window's order: the key, then the character its text input types.
            const auto key = static_cast<std::uint32_t>(l.a);
            Send(WM_KEYDOWN, key);
            if (const char16_t unit = KeyCharacter(key))
                Send(WM_CHAR, unit);
            m_haveCurrent = false;
            return now;
        }
        case Line::Activate:
            Send(WM_ACTIVATE, l.a ? WA_ACTIVE : WA_INACTIVE);
            m_haveCurrent = false;
            return now;
        case Line::Shot:
        case Line::WindowShot: {
            const CString path(l.text);
            const auto zoom = static_cast<std::int32_t>(l.kind == Line::Shot ? 0 : l.a);
            // Without a handler a shot fails like one that could not be written; the script goes
            // on either way.
            if (!m_shot || Failed(m_shot(path, zoom))) {
                // The file system's reason names the file when the write got that far.
                const std::string why = GetLastFileError().ToUtf8();
                // rfind from position 0 matches only at the start. A reason that does not begin
                // with this path may belong to another file, so the path alone is printed.
                std::cerr << "jadewick: script line " << l.number << ": cannot write the shot "
                          << (why.rfind(path.ToUtf8() + ":", 0) == 0 ? why : path.ToUtf8()) << "\n";
                m_error = true;
            }
            m_haveCurrent = false;
            continue;
        }
        case Line::Close:
            Send(WM_CLOSE);
            m_haveCurrent = false;
            // Lines after "close" are not run.
            m_closed = true;
            return now;
        }
    }
}
