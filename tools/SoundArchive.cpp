/*
 * Synthesises nine sound effects and four tunes from formulas and note tables and packs them into
 * one zip archive. For an effect, Bell, Knock and Glide add their voices into one buffer of
 * doubles, which SynthesiseWave trims to length and ToWave turns into 16-bit mono PCM. For a tune,
 * Tune supplies a list of scale steps and Midi turns it into a single-track file.
 * WriteSoundArchive runs both halves in turn and stops adding at the first failure.
 */
#include "tools/SoundArchive.h"

#include "tools/CZipWriter.h"
#include "tools/DrawKit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int RATE = 22050;

using Samples = std::vector<double>;

double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Lengthens with silence and never shortens, so voices that add into the same buffer can overlap
// in any order.
void Grow(Samples& s, size_t n) {
    if (s.size() < n) {
        s.resize(n, 0.0);
    }
}

// A struck bell or chime: inharmonic partials that fade at their own rates.
void Bell(Samples& s, double start, double hz, double gain, double decay) {
    // Both tables are read with the same index, and the loop's 5 must match their length.
    static const double ratio[] = {1.0, 2.01, 2.76, 4.07, 5.43};
    static const double level[] = {1.0, 0.45, 0.30, 0.14, 0.08};
    const size_t begin = static_cast<size_t>(start * RATE);
    const size_t length = static_cast<size_t>(decay * 5 * RATE);
    Grow(s, begin + length);
    for (size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double attack = std::min(1.0, t / 0.004);
        double v = 0;
        for (int p = 0; p < 5; ++p) {
            // Higher partials die faster: the factor in the exponent grows from 1 for p = 0 to 4.6
            // for p = 4.
            v += level[p] * std::sin(2 * M_PI * hz * ratio[p] * t) * std::exp(-t * (1.0 + p * 0.9) / decay);
        }
        s[begin + i] += gain * attack * v;
    }
}

// A short knock of wood or stone: a few damped modes and a breath of noise.
void Knock(Samples& s, double start, double hz, double gain, double decay, std::uint32_t seed) {
    CNoise noise(seed);
    const size_t begin = static_cast<size_t>(start * RATE);
    const size_t length = static_cast<size_t>(decay * 6 * RATE);
    Grow(s, begin + length);
    double low = 0;
    for (size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double env = std::exp(-t / decay);
        low += (noise.Range(-1, 1) - low) * 0.35;
        // The second mode carries env here and again below, so it fades twice as fast as the
        // first. The noise term has its own 4 ms decay on top of env.
        const double v = 0.8 * std::sin(2 * M_PI * hz * t) + 0.35 * std::sin(2 * M_PI * hz * 2.37 * t) * env +
                         0.9 * low * std::exp(-t / 0.004);
        s[begin + i] += gain * env * v;
    }
}

// A soft sine glide from one pitch to another.
void Glide(Samples& s, double start, double length, double hz0, double hz1, double gain) {
    const size_t begin = static_cast<size_t>(start * RATE);
    const size_t n = static_cast<size_t>(length * RATE);
    Grow(s, begin + n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / n;
        // Interpolates by ratio, so the pitch moves evenly to the ear: 990 to 520 Hz passes about
        // 717 Hz halfway.
        const double hz = hz0 * std::pow(hz1 / hz0, u);
        // Summing the phase step by step keeps the wave continuous while hz changes; sin(2 pi hz
        // t) with a moving hz would bend the pitch wrongly.
        phase += 2 * M_PI * hz / RATE;
        const double env = std::sin(M_PI * u) * std::sin(M_PI * u);
        s[begin + i] += gain * env * (std::sin(phase) + 0.25 * std::sin(2 * phase));
    }
}

std::vector<std::uint8_t> ToWave(Samples s) {
    // short fades at both ends so that nothing clicks, then normalise
    const size_t fade = std::min<size_t>(s.size() / 4, RATE / 200);
    for (size_t i = 0; i < fade; ++i) {
        s[i] *= static_cast<double>(i) / fade;
        s[s.size() - 1 - i] *= static_cast<double>(i) / fade;
    }
    // The tiny floor keeps the division below defined for silent input.
    double peak = 1e-9;
    for (double v : s) {
        peak = std::max(peak, std::fabs(v));
    }
    // The loudest sample lands on 0.72 of full scale, 23592 as an integer, whatever the gains
    // were; a sound's gains therefore set only the balance among its own voices.
    const double k = 0.72 / peak;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(t[i]));
        }
    };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 make 36.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(RATE);
    u32(RATE * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (double v : s) {
        const long q = std::lround(std::clamp(v * k, -1.0, 1.0) * 32767);
        // Through int16_t first, so that negative samples keep their two's complement bits: -1
        // becomes 0xFFFF.
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    return out;
}

// The pentatonic scale the tunes and chimes use: C D E G A.
int Pentatonic(int step, int base) {
    static const int offsets[5] = {0, 2, 4, 7, 9};
    // Rounds down for negative steps, where plain division would round towards zero. Step -1 gives
    // octave -1 and offset index 4, so base - 12 + 9, three semitones below base.
    const int octave = step >= 0 ? step / 5 : (step - 4) / 5;
    return base + 12 * octave + offsets[step - octave * 5];
}

std::vector<std::uint8_t> Midi(int program, int tempoBpm, int base, const std::vector<int>& steps) {
    std::vector<std::uint8_t> track;
    // Writes a MIDI variable-length number: seven bits a byte, high group first, the top bit set
    // on all but the last. 240 is collected as 0x70, 0x81 and written as 0x81 0x70. Five bytes
    // hold 32 bits.
    auto var = [&](std::uint32_t v) {
        std::uint8_t bytes[5];
        int n = 0;
        bytes[n++] = v & 0x7F;
        while (v >>= 7) {
            bytes[n++] = 0x80 | (v & 0x7F);
        }
        while (n) {
            track.push_back(bytes[--n]);
        }
    };
    const std::uint32_t usPerBeat = 60000000u / tempoBpm;
    var(0);
    track.insert(track.end(),
                 {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(usPerBeat >> 16),
                  static_cast<std::uint8_t>(usPerBeat >> 8), static_cast<std::uint8_t>(usPerBeat)});
    var(0);
    track.insert(track.end(), {0xC0, static_cast<std::uint8_t>(program)});
    // steps: a pentatonic degree per eighth note; -100 is a rest, +100 holds
    std::uint32_t wait = 0;
    int playing = -1;
    // Half of the 480 ticks per beat that the header below declares as 0x01, 0xE0.
    const std::uint32_t eighth = 240;
    for (size_t i = 0; i < steps.size(); ++i) {
        const int st = steps[i];
        // A hold only lets time pass. {5, 100, 6} starts 5 at once, ends it after 480 ticks and
        // starts 6 with a delta of 0.
        if (st == 100) {
            wait += eighth;
            continue;
        }
        // The sounding note must end before a rest or a new note; its note-off uses up the wait,
        // so a new note follows at once.
        if (playing >= 0) {
            var(wait);
            track.insert(track.end(), {0x80, static_cast<std::uint8_t>(playing), 0x40});
            wait = 0;
            playing = -1;
        }
        if (st == -100) {
            wait += eighth;
            continue;
        }
        const int note = Pentatonic(st, base);
        var(wait);
        // i counts holds and rests too, so the accent falls on the first of every eight steps, the
        // start of a bar, if a note begins there.
        const std::uint8_t velocity = static_cast<std::uint8_t>(i % 8 == 0 ? 96 : 76);
        track.insert(track.end(), {0x90, static_cast<std::uint8_t>(note), velocity});
        playing = note;
        wait = eighth;
    }
    if (playing >= 0) {
        var(wait);
        track.insert(track.end(), {0x80, static_cast<std::uint8_t>(playing), 0x40});
    }
    var(0);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    const std::uint32_t n = static_cast<std::uint32_t>(track.size());
    out.insert(out.end(), {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                           static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

// Each tune has 64 steps, eight bars of eight. Degrees stay within 0 to 12, well apart from the
// markers 100 and -100.
std::vector<int> Tune(int which) {
    constexpr int H = 100, R = -100;
    switch (which) {
    case 0: // a slow koto air
        return {5, H, 6, 7, 8, H, 7, 6, 5, H, H, H, 3, 4, 5, H, 6, H, 5, 4, 3, H,
                2, H, 1, H, H, H, R, R, 2, 3, 5, H, 4, 3, 2, H, 3, 4, 5, H, 6, 7,
                8, H, H, H, 7, 6, 5, H, 6, 5, 4, 3, 2, H, 1, H, 0, H, H, H};
    case 1: // a flute over a lake
        return {8, H, H, 7, 6, H, 5, H, 6, H, 7, H, 8, H, H, H, 9, H, 8, 7, 8, H,
                6, H, 5, H, H, H, R, R, R, R, 5, 6, 7, H, 6, 5, 3, H, 4, 5, 6, H,
                5, 4, 2, H, 3, H, 4, H, 5, H, 3, 2, 0, H, H, H, H, H, R, R};
    case 2: // a music box
        return {10, 9, 8, 9, 10, H, 7, H, 8, 7, 6,  7, 8, H, 5,  H, 6,  5, 4,  5,  6, H,
                3,  H, 5, H, 4,  H, 5, H, H, H, 10, 9, 8, 9, 10, H, 12, H, 11, 10, 9, 10,
                11, H, 8, H, 9,  8, 7, 8, 6, H, 7,  H, 5, H, H,  H, R,  R, R,  R};
    default: // a lively plucked dance
        return {5, 5, 7, 5, 8, H, 7, 5, 6, 6, 8, 6, 9, H, 8, 6, 7, 7, 9, 7, 10, H,
                9, 7, 8, 7, 6, 5, 5, H, R, R, 3, 3, 5, 3, 6, H, 5, 3, 4, 4, 6,  4,
                7, H, 6, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, H, H, H, R, R, R, R};
    }
}

} // namespace

std::vector<std::uint8_t> SynthesiseWave(int id) {
    Samples s;
    switch (id) {
    case 0: // tap: a light click of a lacquered button
        Knock(s, 0, 1850, 0.8, 0.006, 11);
        s.resize(RATE * 45 / 1000);
        break;
    case 1: // start: a rising three-note chime
        Bell(s, 0.00, NoteHz(72), 0.6, 0.16);
        Bell(s, 0.09, NoteHz(76), 0.6, 0.16);
        Bell(s, 0.18, NoteHz(79), 0.7, 0.22);
        // Resizing sets the final length either way: the last bell runs to 1.28 s and is cut at
        // 0.8 s, while the tap above is padded from 36 to 45 ms. ToWave's fade covers the cut.
        s.resize(RATE * 80 / 100);
        break;
    case 2: // select: a tile picked up, a bright wooden tok
        Knock(s, 0, 1150, 1.0, 0.018, 21);
        s.resize(RATE * 12 / 100);
        break;
    case 3: // unselect: the same tile put back, lower and softer
        Knock(s, 0, 720, 0.8, 0.016, 31);
        s.resize(RATE * 11 / 100);
        break;
    case 4: // remove: two tiles click together and ring away
        Knock(s, 0, 1300, 0.7, 0.010, 41);
        Knock(s, 0.035, 1500, 0.7, 0.010, 42);
        Bell(s, 0.05, NoteHz(84), 0.35, 0.09);
        Bell(s, 0.05, NoteHz(91), 0.18, 0.07);
        s.resize(RATE * 55 / 100);
        break;
    case 5: // undo: a short falling glide
        Glide(s, 0, 0.22, 990, 520, 0.8);
        s.resize(RATE * 25 / 100);
        break;
    case 6: // game over: a falling minor phrase
        Bell(s, 0.00, NoteHz(67), 0.6, 0.35);
        Bell(s, 0.35, NoteHz(63), 0.6, 0.35);
        Bell(s, 0.70, NoteHz(60), 0.7, 0.45);
        Bell(s, 0.70, NoteHz(48), 0.3, 0.5);
        s.resize(RATE * 24 / 10);
        break;
    case 7: // game won: a rising pentatonic run that ends on a full chord
        for (int i = 0; i < 6; ++i) {
            Bell(s, i * 0.11, NoteHz(Pentatonic(5 + i, 60)), 0.45, 0.18);
        }
        for (int n : {72, 76, 79, 84}) {
            Bell(s, 0.72, NoteHz(n), 0.35, 0.45);
        }
        s.resize(RATE * 27 / 10);
        break;
    default: { // chimes: wind chimes, a few strikes of a pentatonic set
        CNoise noise(8);
        double t = 0;
        for (int i = 0; i < 9; ++i) {
            Bell(s, t, NoteHz(Pentatonic(10 + static_cast<int>(noise.Uniform() * 7), 60)),
                 noise.Range(0.25, 0.5), 0.2);
            t += noise.Range(0.09, 0.24);
        }
        s.resize(RATE * 26 / 10);
        break;
    }
    }
    return ToWave(std::move(s));
}

HRESULT WriteSoundArchive(const std::string& path) {
    // The order must follow the case numbers of SynthesiseWave, as the index serves as the id.
    static const char* const WAVES[] = {"tap.wav",      "start.wav",   "select.wav",
                                        "unselect.wav", "remove.wav",  "undo.wav",
                                        "gameover.wav", "gamewon.wav", "chimes.wav"};
    CZipWriter zip;
    HRESULT hr = zip.Open(path);
    for (int id = 0; id < 9 && Succeeded(hr); ++id) {
        hr = zip.Add(WAVES[id], SynthesiseWave(id));
    }
    // Programs, tempos, bases and Tune's cases share one index; program numbers count from 0, as
    // the MIDI message carries them.
    static const int programs[4] = {107, 75, 10, 105}; // koto, pan flute, music box, banjo-like pluck
    static const int tempos[4] = {84, 72, 100, 132};
    static const int bases[4] = {57, 62, 60, 55};
    for (int i = 0; i < 4 && Succeeded(hr); ++i) {
        const std::string name = "track" + std::to_string(i + 1) + ".mid";
        hr = zip.Add(name, Midi(programs[i], tempos[i], bases[i], Tune(i)));
    }
    // The archive is closed only after every entry went in; otherwise the first error is returned.
    return Succeeded(hr) ? zip.Close() : hr;
}
