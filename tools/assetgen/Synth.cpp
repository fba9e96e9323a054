/*
 * Synthesises mono sounds by summing layers into one sample buffer. The tone, noise and voice
 * generators compute a source sample by sample, shape it with envelope() and mix it in through
 * Sound::add, which handles looping and the buffer's ends. Notes and drums are presets on top of
 * tones and noise. Sums may exceed 1 on the way, so master() belongs after the last layer, when it
 * can measure the full mix.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// A two-pole resonant band-pass (constant peak gain), run sample by sample.
struct BandPass {
    double b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    BandPass(double freq, double q) {
        // A higher q makes alpha smaller and the band narrower. Dividing by a0 here saves doing it
        // for each sample.
        double w = 2 * M_PI * freq / kSampleRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }
    double run(double x) {
        // The x1 term is absent because its coefficient is zero in this filter. x1 is still kept,
        // as it becomes x2 below.
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Multiplies attack, decay and release together. A time of 0 switches a stage off, which also
// avoids dividing by zero. With duration 0.2 and release 0.05, the release factor at t = 0.175 is
// 0.5.
double envelope(double t, double duration, double attack, double decay, double release) {
    if (t < 0 || t > duration) return 0;
    double e = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    if (decay > 0) e *= std::exp(-t / decay);
    double left = duration - t;
    if (release > 0 && left < release) e *= left / release;
    return e;
}

}  // namespace

Sound::Sound(double seconds, bool loopIt) : samples(size_t(std::lround(seconds * kSampleRate)), 0.0f), loop(loopIt) {}

void Sound::add(long index, double value) {
    long n = long(samples.size());
    if (n == 0) return;
    if (loop)
        index = ((index % n) + n) % n;
    else if (index < 0 || index >= n)
        return;
    samples[size_t(index)] += float(value);
}

double waveAt(Wave wave, double phase) {
    // floor also brings negative phases into range: -0.25 becomes 0.75.
    double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(2 * M_PI * p);
        case Wave::Triangle:
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Square:
            return p < 0.5 ? 0.7 : -0.7;
        case Wave::Saw:
            return 2 * p - 1;
    }
    return 0;
}

void addTone(Sound& s, const Tone& t) {
    long start = long(std::lround(t.start * kSampleRate)), count = long(t.duration * kSampleRate);
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        double time = double(i) / kSampleRate, k = double(i) / std::max(1L, count);
        // Glides by equal ratios, as pitch is heard: 440 to 220 passes about 311 halfway, not 330.
        // Both ends must be above zero.
        double f = t.f0 * std::pow(t.f1 / t.f0, k);
        if (t.vibrato > 0) f *= 1 + t.vibrato * std::sin(2 * M_PI * t.vibratoRate * time);
        // Phase is accumulated, not computed as f * time, so the wave stays continuous while f
        // changes.
        phase += f / kSampleRate;
        s.add(start + i, t.amp * waveAt(t.wave, phase) * envelope(time, t.duration, t.attack, t.decay, t.release));
    }
}

void addNoise(Sound& s, const Noise& n) {
    Rng rng(n.seed);
    long start = long(std::lround(n.start * kSampleRate)), count = long(n.duration * kSampleRate);
    double lp = 0, hpIn = 0, hpOut = 0;
    double aLow = 1 - std::exp(-2 * M_PI * n.highCut / kSampleRate);
    double aHigh = std::exp(-2 * M_PI * n.lowCut / kSampleRate);
    for (long i = 0; i < count; ++i) {
        double time = double(i) / kSampleRate;
        double x = rng.signedUnit();
        // One-pole low-pass, then a high-pass fed with its result. hpIn must still hold the
        // previous lp when hpOut is computed, so it is updated last.
        lp += aLow * (x - lp);
        hpOut = aHigh * (hpOut + lp - hpIn);
        hpIn = lp;
        s.add(start + i, n.amp * 2.0 * hpOut * envelope(time, n.duration, n.attack, n.decay, n.release));
    }
}

void addVoice(Sound& s, const Voice& v) {
    Rng rng(v.seed);
    // The third resonance follows the second: 1200 puts it at 2520. The filters hold state, so
    // they are made anew for each syllable.
    BandPass f1(v.formant1, 5), f2(v.formant2, 7), f3(v.formant2 * 2.1, 9);
    long start = long(std::lround(v.start * kSampleRate)), count = long(v.duration * kSampleRate);
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        double time = double(i) / kSampleRate, k = double(i) / std::max(1L, count);
        double f = v.f0 * std::pow(v.f1 / v.f0, k) * (1 + 0.01 * std::sin(2 * M_PI * 6 * time));
        phase += f / kSampleRate;
        double buzz = waveAt(Wave::Saw, phase) * 0.8 + rng.signedUnit() * v.breath;
        // The three filters run side by side on the same source, with the higher ones mixed in
        // more quietly.
        double y = f1.run(buzz) * 1.0 + f2.run(buzz) * 0.7 + f3.run(buzz) * 0.25;
        s.add(start + i, v.amp * 2.2 * y * envelope(time, v.duration, v.attack, 0, v.release));
    }
}

double midiToHz(int note) {
    // Note 69 is 440 Hz and 12 steps double it: 81 gives 880, 57 gives 220.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Layers a few tones per instrument. Marimba, Bell, Pluck and MusicBox ring for fixed lengths and
// ignore duration; Bass lasts at least 0.3 s.
void addNote(Sound& s, Instrument inst, double start, double duration, int midi, double amp) {
    double f = midiToHz(midi);
    auto tone = [&](double freq, Wave w, double a, double attack, double decay, double length, double vib = 0) {
        Tone t;
        t.start = start;
        t.duration = length;
        t.f0 = t.f1 = freq;
        t.wave = w;
        t.amp = a;
        t.attack = attack;
        t.decay = decay;
        // Keeps the fade inside short tones: length 0.1 gets 0.03, length 0.9 gets the full 0.05.
        t.release = std::min(0.05, length * 0.3);
        t.vibrato = vib;
        addTone(s, t);
    };
    switch (inst) {
        case Instrument::Marimba:
            tone(f, Wave::Sine, amp, 0.002, 0.25, 0.9);
            tone(f * 4, Wave::Sine, amp * 0.25, 0.001, 0.04, 0.2);
            break;
        case Instrument::Bell:
            tone(f, Wave::Sine, amp * 0.8, 0.002, 0.6, 1.6);
            // Partials at non-integer multiples of f give the metallic sound.
            tone(f * 2.76, Wave::Sine, amp * 0.3, 0.002, 0.25, 0.9);
            tone(f * 5.4, Wave::Sine, amp * 0.12, 0.001, 0.1, 0.4);
            break;
        case Instrument::Pluck:
            tone(f, Wave::Triangle, amp * 0.8, 0.003, 0.16, 0.6);
            tone(f * 2, Wave::Sine, amp * 0.3, 0.002, 0.08, 0.3);
            break;
        case Instrument::MusicBox:
            tone(f * 2, Wave::Sine, amp * 0.7, 0.001, 0.5, 1.4);
            tone(f * 4, Wave::Sine, amp * 0.2, 0.001, 0.15, 0.5);
            break;
        case Instrument::Flute:
            tone(f, Wave::Sine, amp * 0.7, 0.05, 0, duration, 0.006);
            tone(f * 2, Wave::Sine, amp * 0.12, 0.05, 0, duration);
            break;
        case Instrument::Lead:
            tone(f, Wave::Square, amp * 0.35, 0.01, 0.4, duration);
            tone(f, Wave::Triangle, amp * 0.4, 0.01, 0, duration);
            break;
        case Instrument::Bass:
            tone(f, Wave::Triangle, amp, 0.005, 0.35, std::max(duration, 0.3));
            break;
        case Instrument::Pad:
            tone(f, Wave::Sine, amp * 0.5, 0.25, 0, duration);
            // The slight detuning makes the two layers beat, about 1.3 times a second at 440 Hz.
            tone(f * 1.003, Wave::Triangle, amp * 0.2, 0.3, 0, duration);
            break;
    }
}

// A sine, Tone's default wave, dropping from 130 to 45 Hz while it decays.
void addKick(Sound& s, double start, double amp) {
    Tone t;
    t.start = start;
    t.duration = 0.22;
    t.f0 = 130;
    t.f1 = 45;
    t.amp = amp;
    t.attack = 0.001;
    t.decay = 0.08;
    addTone(s, t);
}

void addHat(Sound& s, double start, double amp, uint64_t seed) {
    Noise n;
    n.start = start;
    n.duration = 0.06;
    n.amp = amp;
    n.lowCut = 6000;
    n.highCut = 14000;
    n.attack = 0.001;
    // With no decay set, the noise holds its level until 0.02 s and then fades linearly.
    n.release = 0.04;
    n.seed = seed;
    addNoise(s, n);
}

void addClap(Sound& s, double start, double amp, uint64_t seed) {
    Noise n;
    n.start = start;
    n.duration = 0.14;
    n.amp = amp;
    n.lowCut = 900;
    n.highCut = 5000;
    n.attack = 0.002;
    n.decay = 0.05;
    n.release = 0.03;
    n.seed = seed;
    addNoise(s, n);
}

void master(Sound& s, double peak) {
    double m = 0;
    for (float v : s.samples) m = std::max(m, double(std::fabs(v)));
    // Silence has no peak to scale to and would divide by zero below.
    if (m <= 0) return;
    // Scale into the limiter's soft knee, then scale its output to the peak.
    double drive = 1.2 / m, limited = std::tanh(1.2);
    // The loudest sample reaches tanh(1.2) and so lands exactly on peak. One half as loud ends at
    // about 0.64 of peak, not 0.5, so quiet parts come up.
    for (float& v : s.samples) v = float(std::tanh(v * drive) / limited * peak);
}

void fadeEdges(Sound& s, double in, double out) {
    long n = long(s.length()), a = long(in * kSampleRate), b = long(out * kSampleRate);
    // The first sample becomes 0. A fade longer than the sound is cut off at n, and a zero-length
    // fade skips the loop and its division.
    for (long i = 0; i < std::min(a, n); ++i) s.samples[size_t(i)] *= float(double(i) / a);
    for (long i = 0; i < std::min(b, n); ++i) s.samples[size_t(n - 1 - i)] *= float(double(i) / b);
}

}  // namespace assetgen
