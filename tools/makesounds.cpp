// zeph-makesounds <folder> [name...]: synthesises the game's sound effects
// (mono 16-bit PCM WAV, 22050 Hz) and composes its four pieces of music
// (stereo Ogg Vorbis, 32000 Hz, each a seamless loop) into the folder. With
// names ("sound0014", "music2", ...) only those files are written.
//
// Every sample is made with integer arithmetic (phase accumulators, fixed-
// point envelopes and filters, a xorshift noise source), so a run writes the
// same PCM on every machine. The Vorbis encoder works in floating point; its
// output is the same bytes from run to run on one build of libvorbis.
//
// Effects are small named functions over a Track; music is four Songs made
// of bar tables of notes played by named instruments (square lead, arpeggio,
// bass, pad, kick, snare, hat). A piece is rendered into a circular mix, so
// its tails wrap into its start and the loop has no seam. Changing a sound:
// edit its function or table; tests/tools/MakeSounds_test.cpp checks the
// files' shape, loop seam and bands, and that a second run gives the same
// bytes.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Fixed-point building blocks

// 2^(i/12) in 16.16 for the twelve semitones of an octave.
constexpr int64_t kSemitone[12] = {65536, 69433, 73562, 77936, 82570, 87480,
                                   92682, 98193, 104032, 110218, 116772, 123715};

// Frequency of a MIDI note (69 = A4 = 440 Hz) in thousandths of a hertz.
int64_t NoteMilliHz(int note)
{
    int from_a = note - 69;
    int octave = from_a >= 0 ? from_a / 12 : -((-from_a + 11) / 12);
    int semitone = from_a - octave * 12;
    int64_t f = 440000 * kSemitone[semitone] >> 16;
    return octave >= 0 ? f << octave : f >> -octave;
}

// Phase increment per sample of a 32-bit phase accumulator.
uint32_t PhaseStep(int64_t milli_hz, int rate) { return uint32_t((milli_hz << 32) / (int64_t(rate) * 1000)); }

enum Shape { Shape_Square, Shape_Pulse, Shape_Saw, Shape_Triangle, Shape_Sine };

// The band-limiting residual of a jump of -1 to +1 at phase 0 for an
// oscillator advancing `step` per sample (a two-sample polynomial step), in
// the oscillators' scale; it keeps the squares and saws from folding their
// upper harmonics back into the audible band.
int32_t Blep(uint32_t phase, uint32_t step)
{
    if (step == 0)
        return 0;
    if (phase < step) {
        int64_t x = (int64_t(phase) << 16) / step;  // 0..65536
        return int32_t((2 * x - (x * x >> 16) - 65536) / 2);
    }
    if (phase > 0xFFFFFFFFu - step) {
        int64_t x = -((int64_t(0x100000000) - phase) << 16) / step;  // -65536..0
        return int32_t(((x * x >> 16) + 2 * x + 65536) / 2);
    }
    return 0;
}

// One period over the phase, -32767..32767; `step` is the phase increment
// per sample, which the band-limited shapes need. The sine is a parabola
// refined once, close enough for drums and soft tones.
int32_t Wave(Shape shape, uint32_t phase, uint32_t step = 0)
{
    switch (shape) {
    case Shape_Square:
        return (phase < 0x80000000u ? 32767 : -32767) + Blep(phase, step) - Blep(phase + 0x80000000u, step);
    case Shape_Pulse:  // 25 % duty: thinner, brighter
        // Three quarters of the swing above zero for a quarter of the period,
        // a quarter below it for the rest: centred, so it adds no offset.
        return (phase < 0x40000000u ? 32767 : -10922) +
               (Blep(phase, step) - Blep(phase - 0x40000000u, step)) * 2 / 3;
    case Shape_Saw:
        return int32_t(phase >> 16) - 32768 - Blep(phase, step);
    case Shape_Triangle: {
        int32_t t = int32_t(phase >> 15);  // 0..131071
        return t < 65536 ? t - 32768 : 98303 - t;
    }
    case Shape_Sine: {
        int32_t x = int32_t(phase >> 16) - 32768;  // -pi..pi as -32768..32767
        x = x < 0 ? x + 32768 : x - 32768;         // shift by half a turn: sin
        int32_t ax = x < 0 ? -x : x;
        int32_t s = int32_t((int64_t(x) * (32768 - ax)) >> 13);
        int32_t as = s < 0 ? -s : s;
        s = s + int32_t((int64_t(225) * ((int64_t(s) * as >> 15) - s)) / 1000);
        return s > 32767 ? 32767 : (s < -32767 ? -32767 : s);
    }
    }
    return 0;
}

// Multiplier (16.16) per sample that halves a level every `half_life` samples.
int64_t DecayFactor(int half_life)
{
    if (half_life <= 0)
        return 65536;
    int64_t k = 65536 - 45426 / half_life;
    return k < 0 ? 0 : k;
}

// One-pole low-pass coefficient (16.16) for a cut-off in hertz.
int32_t LowPassCoefficient(int hz, int rate)
{
    int64_t a = 411775 * int64_t(hz) / rate;  // 2*pi*65536 * fc / rate
    return int32_t(a > 65535 ? 65535 : (a < 1 ? 1 : a));
}

class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed != 0 ? seed : 1) {}
    int32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int32_t(state >> 16) - 32768;
    }

private:
    uint32_t state;
};

struct OnePole {
    int32_t Step(int32_t in, int32_t coefficient)
    {
        y += int32_t((int64_t(in) - y) * coefficient >> 16);
        return y;
    }
    int32_t y = 0;
};

// Exponential envelope: a short linear attack, a decay with a half-life, and
// a linear release over the last samples so that nothing ends in a click.
class Envelope {
public:
    Envelope(int length, int attack, int half_life, int release)
        : length(length), attack(attack < 1 ? 1 : attack), release(release < 1 ? 1 : release),
          factor(DecayFactor(half_life))
    {
    }
    // The level (0..65536) of sample i.
    int32_t Level(int i)
    {
        int64_t v = level >> 14;
        if (i < attack)
            v = v * i / attack;
        else
            level = level * factor >> 16;
        int to_end = length - i;
        if (to_end < release)
            v = v * (to_end < 0 ? 0 : to_end) / release;
        return int32_t(v);
    }

private:
    int length, attack, release;
    int64_t factor;
    int64_t level = int64_t(65536) << 14;
};

// A wave sample (-32767..32767) at a level (32768 = full) and an envelope
// level (65536 = full).
int32_t Scale(int32_t wave, int level, int32_t envelope)
{
    return int32_t((int64_t(wave) * level >> 15) * envelope >> 16);
}

// ---------------------------------------------------------------------------
// Note tables: "c5 . . . e5 - g5+b5": one token per step; a note name starts
// a note (several joined by '+' make a chord), '.' holds it a step longer,
// '-' is a rest.

struct NoteEvent {
    int step;
    int length;  // in steps
    std::vector<int> notes;
};

int ParseNote(const std::string& token)
{
    static const int kLetter[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (token.size() < 2 || token[0] < 'a' || token[0] > 'g')
        return -1;
    int pitch = kLetter[token[0] - 'a'];
    size_t i = 1;
    if (token[i] == '#') {
        ++pitch;
        ++i;
    }
    if (i + 1 != token.size() || token[i] < '0' || token[i] > '9')
        return -1;
    return pitch + 12 * (token[i] - '0' + 1);
}

// The events of bars of notes; a malformed table ends the program, since it
// is a fault of this tool.
std::vector<NoteEvent> ParseBars(const std::vector<std::string>& bars, int steps_per_bar)
{
    std::vector<NoteEvent> events;
    int step = 0;
    for (const std::string& bar : bars) {
        int bar_start = step;
        size_t pos = 0;
        while (pos < bar.size()) {
            while (pos < bar.size() && bar[pos] == ' ')
                ++pos;
            size_t end = bar.find(' ', pos);
            if (end == std::string::npos)
                end = bar.size();
            if (end == pos)
                break;
            std::string token = bar.substr(pos, end - pos);
            pos = end;
            if (token == ".") {
                if (!events.empty() && events.back().step + events.back().length == step)
                    ++events.back().length;
            } else if (token != "-") {
                NoteEvent e{step, 1, {}};
                size_t from = 0;
                for (;;) {
                    size_t plus = token.find('+', from);
                    int note = ParseNote(token.substr(from, plus == std::string::npos ? plus : plus - from));
                    if (note < 0) {
                        std::fprintf(stderr, "zeph-makesounds: bad note '%s'\n", token.c_str());
                        std::exit(1);
                    }
                    e.notes.push_back(note);
                    if (plus == std::string::npos)
                        break;
                    from = plus + 1;
                }
                events.push_back(e);
            }
            ++step;
        }
        if (step - bar_start != steps_per_bar) {
            std::fprintf(stderr, "zeph-makesounds: bar '%s' has %d steps\n", bar.c_str(), step - bar_start);
            std::exit(1);
        }
    }
    return events;
}

// ---------------------------------------------------------------------------
// Sound effects: one mono track each, 22050 Hz.

constexpr int kFxRate = 22050;

int Ms(int ms) { return int(int64_t(kFxRate) * ms / 1000); }

struct Track {
    explicit Track(int ms) : samples(size_t(Ms(ms)), 0) {}
    std::vector<int32_t> samples;
};

// A tone sliding linearly in pitch from one frequency to another.
void AddTone(Track& t, int start_ms, int length_ms, Shape shape, int64_t from_milli_hz, int64_t to_milli_hz,
             int level, int half_life_ms, int cut_hz = 0)
{
    int start = Ms(start_ms), length = Ms(length_ms);
    Envelope env(length, Ms(2), Ms(half_life_ms), Ms(4));
    OnePole filter;
    int32_t coefficient = cut_hz > 0 ? LowPassCoefficient(cut_hz, kFxRate) : 65535;
    uint32_t phase = 0;
    for (int i = 0; i < length && start + i < int(t.samples.size()); ++i) {
        int64_t f = from_milli_hz + (to_milli_hz - from_milli_hz) * i / length;
        uint32_t step = PhaseStep(f, kFxRate);
        phase += step;
        int32_t v = filter.Step(Wave(shape, phase, step), coefficient);
        t.samples[size_t(start + i)] += Scale(v, level, env.Level(i));
    }
}

void AddToneHz(Track& t, int start_ms, int length_ms, Shape shape, int from_hz, int to_hz, int level,
               int half_life_ms, int cut_hz = 0)
{
    AddTone(t, start_ms, length_ms, shape, int64_t(from_hz) * 1000, int64_t(to_hz) * 1000, level, half_life_ms,
            cut_hz);
}

// Noise through a low-pass whose cut-off slides; `high` keeps what the
// low-pass takes away instead (hiss, ticks).
void AddNoise(Track& t, int start_ms, int length_ms, int level, int half_life_ms, int from_cut_hz, int to_cut_hz,
              bool high, uint32_t seed)
{
    int start = Ms(start_ms), length = Ms(length_ms);
    Envelope env(length, Ms(1), Ms(half_life_ms), Ms(4));
    Noise noise(seed);
    OnePole filter;
    for (int i = 0; i < length && start + i < int(t.samples.size()); ++i) {
        int cut = from_cut_hz + int(int64_t(to_cut_hz - from_cut_hz) * i / length);
        int32_t n = noise.Next();
        int32_t low = filter.Step(n, LowPassCoefficient(cut, kFxRate));
        int32_t v = high ? (n - low) / 2 : low;
        t.samples[size_t(start + i)] += Scale(v, level, env.Level(i));
    }
}

// A note table played step by step (one step = step_ms), each note ringing
// for its length.
void AddMelody(Track& t, int start_ms, const std::string& notes, int step_ms, Shape shape, int level,
               int half_life_ms, int transpose = 0)
{
    int steps = 0;
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i] != ' ' && (i == 0 || notes[i - 1] == ' '))
            ++steps;
    for (const NoteEvent& e : ParseBars({notes}, steps))
        for (int note : e.notes) {
            int64_t f = NoteMilliHz(note + transpose);
            AddTone(t, start_ms + e.step * step_ms, e.length * step_ms, shape, f, f, level, half_life_ms, 6000);
        }
}

// The track scaled to the given peak and made 16-bit.
std::vector<int16_t> Finish(const Track& t, int peak)
{
    int64_t most = 1;
    for (int32_t s : t.samples)
        most = std::max<int64_t>(most, s < 0 ? -int64_t(s) : s);
    std::vector<int16_t> out(t.samples.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = int16_t(int64_t(t.samples[i]) * peak / most);
    return out;
}

// Explosions: a burst of darkening noise over a falling thump.
Track Explosion(int ms, int noise_half_ms, int from_cut, int to_cut, int thump_from, int thump_to, uint32_t seed)
{
    Track t(ms);
    AddNoise(t, 0, ms, 26000, noise_half_ms, from_cut, to_cut, false, seed);
    AddToneHz(t, 0, ms * 3 / 4, Shape_Sine, thump_from, thump_to, 22000, noise_half_ms / 2 + 20);
    return t;
}

// The final enemy's end: three blasts, the last the longest.
Track BigExplosion()
{
    Track t(1700);
    AddNoise(t, 0, 900, 26000, 220, 7000, 300, false, 11);
    AddToneHz(t, 0, 1000, Shape_Sine, 120, 28, 24000, 300);
    AddNoise(t, 260, 800, 20000, 200, 4000, 250, false, 12);
    AddNoise(t, 600, 1100, 24000, 320, 3000, 150, false, 13);
    AddToneHz(t, 600, 1100, Shape_Sine, 90, 25, 20000, 350);
    return t;
}

Track PlayerExplosion()
{
    Track t(1400);
    AddNoise(t, 0, 1300, 24000, 300, 6500, 200, false, 21);
    AddToneHz(t, 0, 1100, Shape_Saw, 700, 60, 9000, 350, 2500);
    AddToneHz(t, 0, 700, Shape_Sine, 140, 35, 20000, 180);
    return t;
}

Track Shot(Shape shape, int from_hz, int to_hz, int ms, int half_ms)
{
    Track t(ms);
    AddToneHz(t, 0, ms, shape, from_hz, to_hz, 20000, half_ms, 7000);
    return t;
}

Track DoubleShot()
{
    Track t(150);
    AddToneHz(t, 0, 70, Shape_Saw, 1100, 420, 20000, 25, 6000);
    AddToneHz(t, 65, 80, Shape_Saw, 1000, 380, 17000, 25, 6000);
    return t;
}

Track SpreadShot()
{
    Track t(140);
    AddNoise(t, 0, 60, 12000, 15, 3000, 3000, true, 31);
    AddToneHz(t, 0, 140, Shape_Square, 950, 330, 16000, 35, 5000);
    return t;
}

Track HeavyShot()
{
    Track t(200);
    AddToneHz(t, 0, 200, Shape_Saw, 520, 110, 22000, 60, 4000);
    AddNoise(t, 0, 90, 12000, 25, 1800, 600, false, 32);
    return t;
}

Track HoleRumble()
{
    Track t(520);
    AddNoise(t, 0, 520, 24000, 260, 500, 140, false, 41);
    AddToneHz(t, 0, 520, Shape_Triangle, 72, 48, 16000, 220);
    return t;
}

Track HatchOpens()
{
    Track t(380);
    AddToneHz(t, 0, 300, Shape_Saw, 150, 320, 14000, 200, 1800);
    AddNoise(t, 0, 300, 5000, 200, 2500, 2500, true, 42);
    AddNoise(t, 300, 60, 18000, 12, 4000, 1500, false, 43);
    return t;
}

Track Ping()
{
    Track t(130);
    AddToneHz(t, 0, 130, Shape_Triangle, 1800, 1500, 20000, 40);
    AddToneHz(t, 0, 60, Shape_Square, 900, 880, 5000, 20, 4000);
    return t;
}

Track Plop()
{
    Track t(120);
    AddToneHz(t, 0, 120, Shape_Sine, 620, 170, 22000, 35);
    AddNoise(t, 0, 10, 9000, 3, 5000, 5000, true, 51);
    return t;
}

Track Puff()
{
    Track t(260);
    AddNoise(t, 0, 260, 22000, 60, 2600, 500, false, 61);
    AddToneHz(t, 0, 180, Shape_Square, 300, 110, 6000, 50, 1500);
    return t;
}

Track Tick()
{
    Track t(75);
    AddNoise(t, 0, 25, 16000, 6, 6000, 6000, true, 71);
    AddToneHz(t, 0, 75, Shape_Triangle, 2400, 2300, 16000, 15);
    return t;
}

Track Clunk()
{
    Track t(160);
    AddToneHz(t, 0, 160, Shape_Square, 220, 150, 16000, 40, 1200);
    AddNoise(t, 0, 50, 14000, 12, 1500, 800, false, 72);
    return t;
}

Track Squelch()
{
    Track t(220);
    AddToneHz(t, 0, 220, Shape_Saw, 300, 85, 18000, 70, 900);
    AddNoise(t, 0, 120, 10000, 40, 900, 400, false, 73);
    return t;
}

Track Chirp()
{
    Track t(110);
    AddToneHz(t, 0, 110, Shape_Triangle, 1320, 1760, 20000, 40);
    return t;
}

Track SeekerLaunch()
{
    Track t(430);
    AddToneHz(t, 0, 430, Shape_Pulse, 300, 1400, 14000, 250, 3500);
    AddNoise(t, 0, 430, 7000, 200, 3000, 6000, true, 81);
    return t;
}

Track NovaBlast()
{
    Track t(1400);
    AddToneHz(t, 0, 1400, Shape_Saw, 80, 1600, 12000, 600, 3000);
    AddNoise(t, 0, 1400, 20000, 450, 300, 7000, false, 82);
    AddToneHz(t, 0, 500, Shape_Sine, 90, 40, 22000, 160);
    return t;
}

Track CountTick()
{
    Track t(50);
    AddToneHz(t, 0, 50, Shape_Square, 1760, 1760, 20000, 15, 6000);
    return t;
}

Track Siren()
{
    Track t(1000);
    for (int i = 0; i < 8; ++i)
        AddToneHz(t, i * 125, 125, Shape_Square, i % 2 == 0 ? 880 : 660, i % 2 == 0 ? 880 : 660, 16000, 0, 3500);
    return t;
}

Track Klaxon()
{
    Track t(780);
    for (int i = 0; i < 3; ++i)
        AddToneHz(t, i * 260, 250, Shape_Saw, 300, 900, 18000, 0, 2500);
    return t;
}

Track Typewriter()
{
    Track t(30);
    AddNoise(t, 0, 30, 20000, 5, 5000, 5000, true, 91);
    AddToneHz(t, 0, 8, Shape_Square, 2800, 2800, 8000, 4);
    return t;
}

// A jingle: a lead over a lower voice.
Track Jingle(int ms, const std::string& lead, const std::string& low, int step_ms, Shape shape)
{
    Track t(ms);
    AddMelody(t, 0, lead, step_ms, shape, 14000, step_ms * 3);
    if (!low.empty())
        AddMelody(t, 0, low, step_ms, Shape_Triangle, 12000, step_ms * 4, -12);
    return t;
}

Track Sparkle()
{
    Track t(520);
    AddMelody(t, 0, "e6 g#6 b6 e7 . . .", 50, Shape_Pulse, 14000, 60);
    AddMelody(t, 120, "e6 g#6 b6 e7 . . .", 50, Shape_Pulse, 6000, 60);  // an echo
    return t;
}

Track PowerUp()
{
    Track t(460);
    AddToneHz(t, 0, 260, Shape_Square, 300, 1200, 12000, 0, 4000);
    AddMelody(t, 260, "c6 g6 . .", 50, Shape_Pulse, 14000, 60);
    return t;
}

struct Effect {
    const char* name;
    std::function<Track()> make;
    int peak;
};

// The effects by their catalogue names, in the order of the game's numbers
// 0 to 30, each made for where the game plays it.
const std::vector<Effect>& Effects()
{
    static const std::vector<Effect> effects = {
        {"sound0014", BigExplosion, 30000},  // the final enemy destroyed
        {"sound0018", HoleRumble, 24000},    // a hole about to release an enemy
        {"sound0019", HatchOpens, 22000},    // a hider opens
        {"sound001a", Ping, 18000},          // a hit on armour (targets that carry it)
        {"sound001c", [] { return Explosion(620, 150, 5000, 400, 160, 50, 3); }, 28000},  // enemy destroyed
        {"sound001d", [] { return Explosion(850, 240, 3200, 200, 95, 32, 4); }, 30000},   // ground target destroyed
        {"sound001e", Plop, 20000},          // an empty nova click, something rising from the ground
        {"sound001f", Puff, 20000},          // a puff of smoke on a large enemy
        {"sound0030", [] { return Shot(Shape_Pulse, 1400, 500, 110, 35); }, 16000},  // weapon 0
        {"sound0031", DoubleShot, 16000},    // weapon 2
        {"sound0032", Tick, 16000},          // a glancing hit
        {"sound0033", Clunk, 18000},         // a heavy hit
        {"sound0034", Squelch, 18000},       // a hit on something living
        {"sound0035", Chirp, 14000},         // a bullet leaves, a bonus star is taken
        {"sound0036", SpreadShot, 16000},    // weapon 1
        {"sound0037", HeavyShot, 18000},     // weapon 3
        {"sound0038", SeekerLaunch, 20000},  // a seeker is launched
        {"sound0039", NovaBlast, 30000},     // the nova
        {"sound003b", CountTick, 12000},     // bonus counting
        {"jingle1", [] { return Jingle(1300, "c5 e5 g5 c6 . . . . . . .", "c5 - - g4 . . c5 . . . .", 90, Shape_Square); }, 24000},  // get ready
        {"jingle2", [] { return Jingle(2300, "g4 . f#4 . f4 . e4 . . . . .", "c4 . b3 . a#3 . a3 . . . . .", 180, Shape_Square); }, 22000},  // game over
        {"jingle3", [] { return Jingle(1900, "a4 c5 e5 a5 . g5 a5 . . . . . . .", "a4 - - e4 . d4 a4 . . . . . . .", 120, Shape_Pulse); }, 24000},  // underworld cleared
        {"jingle4", PlayerExplosion, 30000},  // the player's ship explodes
        {"jingle5", Sparkle, 20000},          // a nova box taken
        {"jingle6", PowerUp, 20000},          // a weapon box taken
        {"jingle7", [] { return Jingle(720, "c5 e5 g5 c6 e6 g6 c7 . . .", "", 60, Shape_Pulse); }, 22000},  // an extra life
        {"jingle8", [] { return Jingle(1900, "c5 . g4 c5 e5 . g5 . c6 . . . . . .", "c4 . . . c4 . e4 . g4 . . . . . .", 110, Shape_Square); }, 24000},  // surface cleared
        {"jingle9", Siren, 20000},            // an alarm
        {"jinglea", Klaxon, 20000},           // a klaxon
        {"jingleb", Typewriter, 12000},       // a letter typed on a story slide
        {"jinglec", [] { return Jingle(170, "e6 b6 . .", "", 40, Shape_Square); }, 18000},  // a press taken
    };
    return effects;
}

// ---------------------------------------------------------------------------
// Music: a loop rendered into a circular stereo mix, so that notes and echoes
// ringing past the end sound again at the start and the loop has no seam.

constexpr int kMusicRate = 32000;

class Mix {
public:
    explicit Mix(int frames) : left(size_t(frames), 0), right(size_t(frames), 0) {}
    int Frames() const { return int(left.size()); }
    // pan 0 = left, 128 = middle, 256 = right.
    void Add(int frame, int32_t value, int pan)
    {
        size_t i = size_t(frame % Frames());
        left[i] += int32_t(int64_t(value) * (256 - pan) >> 8);
        right[i] += int32_t(int64_t(value) * pan >> 8);
    }
    std::vector<int32_t> left, right;
};

struct Voice {
    Shape shape;
    int level;
    int pan;
    int attack_ms, half_life_ms, release_ms;
    int cut_hz;
    int detune_milli_hz;  // a second oscillator this far above, 0 for none
    int vibrato;          // depth in thousandths of the pitch, 0 for none
};

// One note of a pitched voice.
void PlayNote(Mix& mix, int at, int length, int note, const Voice& v)
{
    const int ms = kMusicRate / 1000;
    int release = v.release_ms * ms;
    int total = length + release;
    Envelope env(total, v.attack_ms * ms, v.half_life_ms * ms, release);
    OnePole filter;
    int32_t coefficient = LowPassCoefficient(v.cut_hz, kMusicRate);
    int64_t f = NoteMilliHz(note);
    uint32_t step = PhaseStep(f, kMusicRate);
    uint32_t step2 = PhaseStep(f + v.detune_milli_hz, kMusicRate);
    uint32_t phase = 0, phase2 = 0x40000000u, lfo = 0;
    const uint32_t lfo_step = PhaseStep(5500, kMusicRate);  // 5.5 Hz
    for (int i = 0; i < total; ++i) {
        uint32_t s = step;
        if (v.vibrato != 0 && i > kMusicRate / 6) {
            lfo += lfo_step;
            s = uint32_t(int64_t(step) + int64_t(step) * v.vibrato * Wave(Shape_Triangle, lfo) / (1000 * 32767));
        }
        phase += s;
        int32_t w = Wave(v.shape, phase, s);
        if (v.detune_milli_hz != 0) {
            phase2 += step2;
            w = (w + Wave(v.shape, phase2, step2)) / 2;
        }
        int32_t y = filter.Step(w, coefficient);
        mix.Add(at + i, Scale(y, v.level, env.Level(i)), v.pan);
    }
}

void Kick(Mix& mix, int at, int level)
{
    int length = kMusicRate * 3 / 10;
    Envelope env(length, kMusicRate / 1000, kMusicRate * 6 / 100, kMusicRate / 100);
    int64_t f = 150000, factor = DecayFactor(kMusicRate / 40);
    uint32_t phase = 0;
    for (int i = 0; i < length; ++i) {
        f = 45000 + ((f - 45000) * factor >> 16);
        phase += PhaseStep(f, kMusicRate);
        mix.Add(at + i, Scale(Wave(Shape_Sine, phase), level, env.Level(i)), 128);
    }
}

void Snare(Mix& mix, int at, int level, uint32_t seed)
{
    int length = kMusicRate / 4;
    Envelope env(length, kMusicRate / 1000, kMusicRate * 45 / 1000, kMusicRate / 100);
    Envelope body(length, kMusicRate / 1000, kMusicRate * 25 / 1000, kMusicRate / 100);
    Noise noise(seed);
    OnePole low, high;
    uint32_t phase = 0;
    const uint32_t step = PhaseStep(185000, kMusicRate);
    for (int i = 0; i < length; ++i) {
        int32_t n = low.Step(noise.Next(), LowPassCoefficient(7000, kMusicRate));
        n -= high.Step(n, LowPassCoefficient(400, kMusicRate));
        phase += step;
        int64_t v = int64_t(n) * env.Level(i) + int64_t(Wave(Shape_Triangle, phase)) * body.Level(i) / 2;
        mix.Add(at + i, int32_t((v >> 16) * level >> 15), 140);
    }
}

void Hat(Mix& mix, int at, int level, bool open, uint32_t seed)
{
    int length = open ? kMusicRate / 5 : kMusicRate / 20;
    Envelope env(length, kMusicRate / 2000, open ? kMusicRate / 25 : kMusicRate / 120, kMusicRate / 200);
    Noise noise(seed);
    OnePole low;
    for (int i = 0; i < length; ++i) {
        int32_t n = noise.Next();
        n -= low.Step(n, LowPassCoefficient(6000, kMusicRate));
        mix.Add(at + i, Scale(n, level, env.Level(i)), 170);
    }
}

struct Drums {
    // One character a step: 'x' a hit, 'X' an accent, 'o' an open hat.
    std::vector<std::string> kick, snare, hat;
};

struct Song {
    const char* name;
    int step_frames;  // one sixteenth
    std::vector<std::string> chords;  // one chord a bar, as a note table token ("d3+f3+a3")
    std::vector<std::string> lead;
    std::vector<std::string> bass;
    Drums drums;
    Voice lead_voice, arp_voice, bass_voice, pad_voice;
    int echo_steps;  // the lead's echo, in steps (0 for none)
    bool arpeggio;
    bool pad;
};

std::string Repeat(const std::string& token, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? " " : "") + token;
    return s;
}

// A bass bar from a pattern over the chord's root: 'R' root, 'O' its octave,
// 'F' its fifth, '.' hold, '-' rest.
std::string BassBar(const std::string& chord, const char* pattern)
{
    int root = ParseNote(chord.substr(0, chord.find('+')));
    static const char* kNames[12] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
    auto name = [&](int n) { return std::string(kNames[n % 12]) + char('0' + n / 12 - 1); };
    std::string bar;
    for (const char* p = pattern; *p; ++p) {
        std::string token = *p == 'R' ? name(root - 12) : *p == 'O' ? name(root) : *p == 'F' ? name(root - 5)
                                                                                         : std::string(1, *p);
        bar += (bar.empty() ? "" : " ") + token;
    }
    return bar;
}

std::vector<int16_t> Render(const Song& song)
{
    const int steps_per_bar = 16;
    const int bars = int(song.chords.size());
    const int step = song.step_frames;
    Mix mix(bars * steps_per_bar * step);
    Mix echo(mix.Frames());

    for (const NoteEvent& e : ParseBars(song.lead, steps_per_bar))
        for (int note : e.notes)
            PlayNote(echo, e.step * step, e.length * step, note, song.lead_voice);
    // The lead, then its echo: once on the left, once more on the right.
    for (int i = 0; i < mix.Frames(); ++i) {
        int32_t l = echo.left[size_t(i)], r = echo.right[size_t(i)];
        mix.left[size_t(i)] += l;
        mix.right[size_t(i)] += r;
        if (song.echo_steps > 0) {
            int32_t mono = l / 2 + r / 2;
            int once = (i + song.echo_steps * step) % mix.Frames();
            int twice = (i + 2 * song.echo_steps * step) % mix.Frames();
            mix.left[size_t(once)] += mono * 3 / 10;
            mix.right[size_t(twice)] += mono / 5;
        }
    }
    for (const NoteEvent& e : ParseBars(song.bass, steps_per_bar))
        for (int note : e.notes)
            PlayNote(mix, e.step * step, e.length * step, note, song.bass_voice);

    for (int bar = 0; bar < bars; ++bar) {
        std::vector<NoteEvent> chord = ParseBars({song.chords[size_t(bar)] + " " + Repeat(".", 15)}, steps_per_bar);
        const std::vector<int>& notes = chord.front().notes;
        int at = bar * steps_per_bar * step;
        if (song.pad)
            for (int note : notes)
                PlayNote(mix, at, steps_per_bar * step, note + 12, song.pad_voice);
        if (song.arpeggio)  // chord tones rising in sixteenths, an octave up
            for (int s = 0; s < steps_per_bar; ++s)
                PlayNote(mix, at + s * step, step, notes[size_t(s) % notes.size()] + 24,
                         song.arp_voice);
    }

    const Drums& d = song.drums;
    uint32_t seed = 1;
    for (int bar = 0; bar < bars; ++bar) {
        int at = bar * steps_per_bar * step;
        auto pattern = [&](const std::vector<std::string>& p) -> const std::string& {
            return p[size_t(bar) % p.size()];
        };
        for (int s = 0; s < steps_per_bar; ++s) {
            int frame = at + s * step;
            char k = pattern(d.kick)[size_t(s)], n = pattern(d.snare)[size_t(s)], h = pattern(d.hat)[size_t(s)];
            if (k == 'x' || k == 'X')
                Kick(mix, frame, k == 'X' ? 26000 : 21000);
            if (n == 'x' || n == 'X')
                Snare(mix, frame, n == 'X' ? 15000 : 9000, ++seed);
            if (h == 'x' || h == 'X' || h == 'o')
                Hat(mix, frame, h == 'X' ? 5000 : 3000, h == 'o', ++seed);
        }
    }

    // Scaled to a common peak, below the effects so that they stand out over
    // the music, with headroom for the encoder.
    int64_t most = 1;
    for (int i = 0; i < mix.Frames(); ++i) {
        most = std::max<int64_t>(most, std::abs(int64_t(mix.left[size_t(i)])));
        most = std::max<int64_t>(most, std::abs(int64_t(mix.right[size_t(i)])));
    }
    std::vector<int16_t> out(size_t(mix.Frames()) * 2);
    for (int i = 0; i < mix.Frames(); ++i) {
        out[size_t(i) * 2] = int16_t(int64_t(mix.left[size_t(i)]) * 22000 / most);
        out[size_t(i) * 2 + 1] = int16_t(int64_t(mix.right[size_t(i)]) * 22000 / most);
    }
    return out;
}

std::vector<std::string> Bass(const std::vector<std::string>& chords, const char* pattern)
{
    std::vector<std::string> bars;
    for (const std::string& c : chords)
        bars.push_back(BassBar(c, pattern));
    return bars;
}

// Instruments.
constexpr Voice kBrightLead = {Shape_Square, 8000, 118, 6, 900, 60, 5200, 0, 4};
constexpr Voice kSoftLead = {Shape_Pulse, 7000, 120, 12, 700, 120, 3400, 0, 3};
constexpr Voice kArp = {Shape_Pulse, 2200, 190, 2, 60, 20, 4500, 0, 0};
constexpr Voice kBass = {Shape_Saw, 9000, 128, 4, 400, 30, 900, 0, 0};
constexpr Voice kRoundBass = {Shape_Triangle, 12000, 128, 6, 700, 60, 1400, 0, 0};
constexpr Voice kPad = {Shape_Saw, 2200, 100, 400, 4000, 500, 1600, 1300, 0};

// The title and menu: a bold minor-key theme at a marching pace.
Song TitleTheme()
{
    std::vector<std::string> chords = {"d3+f3+a3", "a#2+d3+f3", "f3+a3+c4", "c3+e3+g3", "d3+f3+a3", "a#2+d3+f3",
                                       "g3+a#3+d4", "a2+c#3+e3", "a#2+d3+f3", "c3+e3+g3", "a2+c3+e3", "d3+f3+a3",
                                       "g3+a#3+d4", "c3+e3+g3", "f3+a3+c4", "a2+c#3+e3"};
    Song s{"music0", 4000, chords, {}, Bass(chords, "R . O . R . O . R . O . R R O ."), {}, kBrightLead, kArp, kBass,
           kPad, 3, true, true};
    s.lead = {
        "d5 . . . a4 . d5 . f5 . . . e5 . d5 .",  "d5 . . . c5 . a#4 . c5 . . . d5 . . .",
        "c5 . . . a4 . c5 . f5 . . . g5 . a5 .",  "g5 . . . . . e5 . c5 . . . - - - -",
        "d5 . . . a4 . d5 . f5 . . . e5 . d5 .",  "f5 . . . g5 . f5 . d5 . . . a#4 . d5 .",
        "g5 . . . f5 . g5 . a#5 . . . a5 . g5 .", "a5 . . . . . . . c#5 . . . e5 . . .",
        "f5 . d5 . f5 . a#5 . a5 . . . g5 . f5 .", "e5 . c5 . e5 . g5 . c6 . . . a#5 . g5 .",
        "a5 . . . e5 . . . c5 . e5 . a5 . c6 .",  "a#5 . a5 . f5 . d5 . . . . . - - - -",
        "d5 . g5 . a#5 . d6 . c6 . a#5 . a5 . g5 .", "e5 . . . g5 . . . c6 . . . a#5 . g5 .",
        "a5 . . . . . c6 . a5 . f5 . c5 . f5 .",  "e5 . . . c#5 . . . a4 . . . - - - -",
    };
    s.drums.kick = {"x.......x.x....."};
    s.drums.snare = {"....x.......x...", "....x.......x...", "....x.......x...", "....x.......x...",
                     "....x.......x...", "....x.......x...", "....x.......x...", "....x...x.x.XxXX"};
    s.drums.hat = {"x.x.x.x.x.x.x.x.", "x.x.x.x.x.x.x.o."};
    return s;
}

// A game in progress: driving, four to the floor, in E minor.
Song BattleTheme()
{
    std::vector<std::string> chords = {
        "e3+g3+b3", "e3+g3+b3", "c3+e3+g3", "d3+f#3+a3", "e3+g3+b3", "e3+g3+b3", "c3+e3+g3", "b2+d#3+f#3",
        "a2+c3+e3", "c3+e3+g3", "g2+b2+d3", "d3+f#3+a3", "a2+c3+e3", "c3+e3+g3", "b2+d#3+f#3", "b2+d#3+f#3",
        "e3+g3+b3", "d3+f#3+a3", "c3+e3+g3", "b2+d#3+f#3"};
    Song s{"music1", 3400, chords, {}, Bass(chords, "R R O R R R O R R R O R F F O F"), {}, kBrightLead, kArp,
           kBass, kPad, 3, true, false};
    s.lead = {
        "e5 . . . g5 . . . f#5 . e5 . d5 . e5 .",   "b4 . . . . . . . - - e5 . g5 . b5 .",
        "c6 . . . b5 . a5 . g5 . . . e5 . g5 .",    "f#5 . . . . . d5 . a5 . . . f#5 . d5 .",
        "e5 . . . g5 . . . f#5 . e5 . d5 . e5 .",   "b5 . . . a5 . g5 . f#5 . g5 . a5 . b5 .",
        "c6 . . . e6 . . . d6 . c6 . b5 . a5 .",    "b5 . . . . . . . d#5 . f#5 . b5 . a5 .",
        "a5 . . . c6 . . . b5 . a5 . e5 . . .",     "g5 . . . e5 . g5 . c6 . . . b5 . c6 .",
        "d6 . . . b5 . . . g5 . b5 . d6 . . .",     "f#5 . . . a5 . . . d6 . c6 . a5 . f#5 .",
        "e5 . a5 . c6 . a5 . e6 . . . d6 . c6 .",   "e6 . . . d6 . c6 . g5 . . . c6 . e6 .",
        "d#6 . . . . . . . b5 . . . f#5 . . .",     "d#5 . f#5 . b5 . d#6 . f#6 . . . - - - -",
        "g5 . f#5 . e5 . . . b4 . e5 . g5 . b5 .",  "a5 . . . f#5 . . . d5 . f#5 . a5 . d6 .",
        "c6 . b5 . a5 . g5 . e5 . g5 . c6 . e6 .",  "d#6 . . . b5 . . . f#5 . . . d#5 . . .",
    };
    s.drums.kick = {"x...x...x...x...", "x...x...x...x.x."};
    s.drums.snare = {"....x.......x...", "....x.......x...", "....x.......x...", "....x.......x.xx"};
    s.drums.hat = {"XxxxXxxxXxxxXxxx", "XxxxXxxxXxxxXxo."};
    return s;
}

// The high-score list and the name entry: bright and unhurried, in C major.
Song ScoreTheme()
{
    std::vector<std::string> chords = {"c3+e3+g3", "a2+c3+e3", "f3+a3+c4", "g3+b3+d4", "c3+e3+g3", "a2+c3+e3",
                                       "d3+f3+a3", "g3+b3+d4", "f3+a3+c4", "g3+b3+d4", "e3+g3+b3", "a2+c3+e3",
                                       "d3+f3+a3", "f3+a3+c4", "g3+b3+d4", "g3+b3+d4"};
    Song s{"music2", 4800, chords, {}, Bass(chords, "R . . . . . F . O . . . F . . ."), {}, kSoftLead, kArp,
           kRoundBass, kPad, 4, true, true};
    s.lead = {
        "e5 . . . g5 . . . c6 . . . g5 . . .",  "a5 . . . . . . . e5 . . . c5 . . .",
        "f5 . . . a5 . . . c6 . . . a5 . . .",  "g5 . . . . . . . d5 . . . - - - -",
        "e5 . . . g5 . . . c6 . . . e6 . . .",  "d6 . . . c6 . . . a5 . . . e5 . . .",
        "f5 . . . a5 . . . d6 . . . c6 . . .",  "b5 . . . . . . . g5 . . . - - - -",
        "a5 . . . c6 . . . f6 . . . e6 . . .",  "d6 . . . b5 . . . g5 . . . b5 . . .",
        "e6 . . . d6 . . . b5 . . . g5 . . .",  "a5 . . . . . . . c6 . . . e6 . . .",
        "f6 . . . e6 . . . d6 . . . a5 . . .",  "c6 . . . a5 . . . f5 . . . a5 . . .",
        "b5 . . . . . . . d6 . . . b5 . . .",   "g5 . . . . . . . . . . . - - - -",
    };
    s.drums.kick = {"x.......x.......", "x.......x.....x."};
    s.drums.snare = {"....x.......x..."};
    s.drums.hat = {"..x...x...x...x."};
    return s;
}

// The story slides and the ending: slow and wide, in A minor.
Song StoryTheme()
{
    std::vector<std::string> chords = {"a2+c3+e3", "f2+a2+c3", "c3+e3+g3", "g2+b2+d3", "a2+c3+e3", "f2+a2+c3",
                                       "d3+f3+a3", "e3+g#3+b3", "f2+a2+c3", "g2+b2+d3", "a2+c3+e3", "e3+g#3+b3"};
    Song s{"music3", 6000, chords, {}, Bass(chords, "R . . . . . . . R . . . F . . ."), {}, kSoftLead, kArp,
           kRoundBass, kPad, 4, false, true};
    s.lead = {
        "e5 . . . . . . . a5 . . . b5 . c6 .",  "c6 . . . . . . . a5 . . . . . . .",
        "g5 . . . . . . . e5 . . . g5 . c6 .",  "b5 . . . . . . . d6 . . . . . . .",
        "e6 . . . . . . . d6 . c6 . b5 . a5 .", "c6 . . . . . . . f5 . . . a5 . c6 .",
        "d6 . . . . . . . f6 . . . e6 . d6 .",  "e6 . . . . . . . g#5 . . . b5 . . .",
        "a5 . . . c6 . . . f6 . . . e6 . . .",  "d6 . . . . . . . b5 . . . g5 . . .",
        "c6 . . . b5 . . . a5 . . . e5 . . .",  "g#5 . . . . . . . b5 . . . e5 . . .",
    };
    s.drums.kick = {"x.........x.....", "x.........x...x."};
    s.drums.snare = {"........X.......", "........X.....x."};
    s.drums.hat = {"x...x...x...x...", "x...x...x...o..."};
    return s;
}

// ---------------------------------------------------------------------------
// Files

void PutLe(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s += char(v >> (8 * i) & 0xFF);
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool WriteWave(const std::string& path, const std::vector<int16_t>& samples)
{
    uint32_t data_size = uint32_t(samples.size() * 2);
    std::string s = "RIFF";
    PutLe(s, 36 + data_size, 4);
    s += "WAVEfmt ";
    PutLe(s, 16, 4);
    PutLe(s, 1, 2);  // PCM
    PutLe(s, 1, 2);  // mono
    PutLe(s, kFxRate, 4);
    PutLe(s, kFxRate * 2, 4);
    PutLe(s, 2, 2);
    PutLe(s, 16, 2);
    s += "data";
    PutLe(s, data_size, 4);
    for (int16_t v : samples)
        PutLe(s, uint16_t(v), 2);
    return WriteFile(path, s);
}

// Stereo 16-bit samples as Ogg Vorbis (quality 0.4, a fixed stream serial).
bool WriteOgg(const std::string& path, const std::vector<int16_t>& samples, uint32_t serial, const char* title)
{
    const int channels = 2;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, kMusicRate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, int(serial));

    std::string out;
    auto take_pages = [&](bool flush) {
        ogg_page page;
        while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
        }
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    take_pages(true);

    const size_t frames = samples.size() / channels;
    const size_t chunk = 4096;
    for (size_t at = 0;; at += chunk) {
        size_t n = at < frames ? std::min(chunk, frames - at) : 0;
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = float(samples[(at + i) * channels + size_t(c)]) / 32768.0f;
            vorbis_analysis_wrote(&vd, int(n));
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                take_pages(false);
            }
        }
        if (n == 0)
            break;
    }
    take_pages(true);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return WriteFile(path, out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: zeph-makesounds <folder> [name...]\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<std::string> wanted(argv + 2, argv + argc);
    auto is_wanted = [&](const std::string& name) {
        if (wanted.empty())
            return true;
        for (const std::string& w : wanted)
            if (w == name)
                return true;
        return false;
    };

    bool ok = true;
    for (const Effect& e : Effects()) {
        if (!is_wanted(e.name))
            continue;
        if (!WriteWave(folder + "/" + e.name + ".wav", Finish(e.make(), e.peak))) {
            std::fprintf(stderr, "zeph-makesounds: cannot write %s/%s.wav\n", folder.c_str(), e.name);
            ok = false;
        }
    }

    // The pieces are independent: each is rendered and encoded on a thread
    // of its own.
    const std::function<Song()> songs[] = {TitleTheme, BattleTheme, ScoreTheme, StoryTheme};
    std::vector<std::thread> threads;
    bool written[4] = {true, true, true, true};
    for (int i = 0; i < 4; ++i) {
        const Song song = songs[i]();
        if (!is_wanted(song.name))
            continue;
        threads.emplace_back([&written, i, song, &folder] {
            written[i] = WriteOgg(folder + "/" + song.name + ".ogg", Render(song), 0x5A450000u + uint32_t(i),
                                  song.name);
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < 4; ++i)
        if (!written[i]) {
            std::fprintf(stderr, "zeph-makesounds: cannot write music%d.ogg into %s\n", i, folder.c_str());
            ok = false;
        }
    return ok ? 0 : 1;
}
