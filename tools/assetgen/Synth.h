#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Rng.h"

namespace assetgen {

constexpr int kSampleRate = 44100;

// A mono sound being synthesised, samples in [-1, 1]. With `loop` set, everything written
// past the end wraps round to the start, so the sound repeats without a seam.
struct Sound {
    explicit Sound(double seconds, bool loop = false);
    std::vector<float> samples;
    bool loop;
    size_t length() const { return samples.size(); }
    void add(long index, double value);
};

enum class Wave { Sine, Triangle, Square, Saw };
double waveAt(Wave wave, double phase);  // phase in cycles

// A tone gliding from f0 to f1 with an attack and exponential decay towards zero.
struct Tone {
    double start = 0, duration = 0.2;
    double f0 = 440, f1 = 440;
    Wave wave = Wave::Sine;
    double amp = 0.5;
    double attack = 0.005;
    double decay = 0;       // seconds to fall to about a third; 0 keeps the level to the end
    double release = 0.02;  // fade at the end
    double vibrato = 0, vibratoRate = 5;
};
void addTone(Sound& s, const Tone& t);

// Filtered noise with a linear attack and release.
struct Noise {
    double start = 0, duration = 0.2;
    double amp = 0.3;
    double lowCut = 20;     // high-pass corner
    double highCut = 8000;  // low-pass corner
    double attack = 0.005, release = 0.05;
    double decay = 0;
    uint64_t seed = 1;
};
void addNoise(Sound& s, const Noise& n);

// A bark or voice syllable: a buzzing source through two vowel formants, with a breath.
struct Voice {
    double start = 0, duration = 0.2;
    double f0 = 300, f1 = 220;  // pitch glide
    double formant1 = 700, formant2 = 1200;
    double amp = 0.5;
    double attack = 0.01, release = 0.06;
    double breath = 0.15;
    uint64_t seed = 1;
};
void addVoice(Sound& s, const Voice& v);

// Plucked and struck instruments for the music.
enum class Instrument { Marimba, Bell, Pluck, MusicBox, Flute, Lead, Bass, Pad };
void addNote(Sound& s, Instrument inst, double start, double duration, int midiNote, double amp);
void addKick(Sound& s, double start, double amp);
void addHat(Sound& s, double start, double amp, uint64_t seed);
void addClap(Sound& s, double start, double amp, uint64_t seed);

double midiToHz(int note);
// Scales the sound so its loudest sample is `peak`, with a gentle limiter.
void master(Sound& s, double peak = 0.89);
// Fades in and out (not for loops).
void fadeEdges(Sound& s, double in, double out);

}  // namespace assetgen
