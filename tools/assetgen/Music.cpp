// The background tracks (seamless loops of 20 to 40 seconds), the loading jingle and the
// story's narration, composed from fixed seeds.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AudioFiles.h"
#include "Rng.h"
#include "Synth.h"
#include "Tasks.h"

namespace assetgen {

namespace {

// Semitone offsets of the seven scale degrees above the root.
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
// All five offsets also occur in kMajor, so the melody stays in the key of the chords.
constexpr int kPentatonic[5] = {0, 2, 4, 7, 9};

// The entries below are filled in by position, so the order of the members matters. The
// progression must not be empty, because compose takes the bar index modulo its size.
struct Song {
    const char* path;
    int bpm, root, bars;
    Instrument lead, chords;
    bool drums, claps;
    uint64_t seed;
    std::vector<int> progression;  // scale degrees of the chords, one per bar
    bool loop = true;
};

// Stacks thirds on a scale degree: steps 0, 1 and 2 give the triad. Root 72, degree 4, step 2
// makes d = 8, which is offset 2 one octave up, so 86. The degree must not be negative, since d
// indexes the scale.
int chordNote(int root, int degree, int step) {
    int d = degree + step * 2;
    return root + kMajor[d % 7] + 12 * (d / 7);
}

// A two-bar phrase: eight eighth notes per bar, each either a new note (index into the
// pentatonic scale over two octaves) or -1 (hold or rest).
std::vector<int> phrase(Rng& rng) {
    // Entries left at -1 lengthen the note before them or stay silent, as compose decides.
    std::vector<int> notes(16, -1);
    int pos = 4 + rng.below(3);
    for (int i = 0; i < 16; ++i) {
        bool strong = i % 4 == 0;
        // Positions 0, 4, 8 and 12 get a note without drawing a random number for the test. The
        // order of draws decides the tune, so any added or removed draw changes what a seed
        // produces.
        if (strong || rng.unit() < 0.45) {
            // A random walk of at most two scale steps, held within ten positions, which are two
            // octaves of five notes.
            pos = std::clamp(pos + rng.below(5) - 2, 0, 9);
            notes[size_t(i)] = pos;
        }
    }
    notes[15] = -1;  // breathe at the end of the phrase
    return notes;
}

// Lays bass, chords, melody and drums into one buffer bar by bar. The result depends on the song's
// fields alone, as the generator starts from its seed.
Sound compose(const Song& song) {
    double beat = 60.0 / song.bpm, bar = beat * 4;
    // Four beats to the bar: 16 bars at 120 bpm last 32 seconds.
    Sound s(bar * song.bars, song.loop);
    Rng rng(song.seed);
    std::vector<int> a = phrase(rng), b = phrase(rng);
    for (int barIndex = 0; barIndex < song.bars; ++barIndex) {
        double t0 = barIndex * bar;
        int degree = song.progression[size_t(barIndex) % song.progression.size()];
        // Bass on one and three.
        for (int k : {0, 2})
            addNote(s, Instrument::Bass, t0 + k * beat, beat * 0.9, chordNote(song.root - 24, degree, 0), 0.5);
        // Chords: held pads, or off-beat plucks.
        if (song.chords == Instrument::Pad) {
            // The root, third and fifth sound together for the whole bar, an octave below the
            // song's root.
            for (int step = 0; step < 3; ++step)
                addNote(s, Instrument::Pad, t0, bar, chordNote(song.root - 12, degree, step), 0.18);
        } else {
            // Zero-based beats 1 and 3 lie between the two bass notes.
            for (int k : {1, 3}) {
                for (int step = 0; step < 3; ++step) {
                    addNote(s, song.chords, t0 + k * beat, beat * 0.8, chordNote(song.root - 12, degree, step), 0.14);
                }
            }
        }
        // Melody: phrase A, A, B, A over four bars, with the last bar of a group resolving home.
        int group = (barIndex / 2) % 4;
        // A phrase covers two bars, so group changes every second bar: of each eight bars, the
        // fifth and sixth use b and the others a.
        const std::vector<int>& p = group == 2 ? b : a;
        int half = barIndex % 2;
        for (int i = 0; i < 8; ++i) {
            int n = p[size_t(half * 8 + i)];
            if (n < 0) continue;
            // A note is held over following rests, up to four eighths and not past the bar line. A
            // note followed by two rests gets len 3, or one and a half beats.
            int len = 1;
            while (i + len < 8 && p[size_t(half * 8 + i + len)] < 0 && len < 4) ++len;
            // Index 7 is the third scale note in the second octave: root + 4 + 12.
            int note = song.root + kPentatonic[n % 5] + 12 * (n / 5);
            // The final bar opens on the root, in the octave the phrase had chosen. Phrases always
            // have a note at the start of a bar, so this is never skipped.
            if (barIndex == song.bars - 1 && i == 0) note = song.root + 12 * (n / 5);
            addNote(s, song.lead, t0 + i * beat / 2, len * beat / 2, note, 0.3);
        }
        if (song.drums) {
            for (int k : {0, 2}) addKick(s, t0 + k * beat, 0.35);
            // Even eighths are louder, and each stroke has its own seed.
            for (int i = 0; i < 8; ++i)
                addHat(s, t0 + i * beat / 2, i % 2 ? 0.05 : 0.08, song.seed + uint64_t(barIndex * 8 + i));
            if (song.claps) {
                // The offset of 999 keeps the clap seeds apart from the hat seeds, which reach
                // seed + 127 in a 16-bar song.
                for (int k : {1, 3}) addClap(s, t0 + k * beat, 0.18, song.seed + 999 + uint64_t(barIndex * 2 + k));
            }
        }
    }
    return s;
}

const std::vector<Song>& songs() {
    using I = Instrument;
    static const std::vector<Song> list = {
        {"sound/background1.mp3", 112, 72, 14, I::Marimba, I::Pluck, true, false, 11, {0, 4, 5, 3}},
        {"sound/background2.mp3", 120, 77, 16, I::Pluck, I::Marimba, true, true, 12, {0, 3, 4, 0}},
        {"sound/background3.mp3", 100, 67, 12, I::Marimba, I::Pad, true, false, 13, {0, 5, 3, 4}},
        {"sound/background3_1.mp3", 96, 74, 10, I::Pluck, I::Pluck, true, false, 14, {0, 3, 4, 3}},
        {"sound/background3_2.mp3", 104, 76, 12, I::Flute, I::Marimba, false, false, 15, {0, 5, 3, 4}},
        {"sound/background3_3.mp3", 126, 72, 16, I::Lead, I::Pluck, true, true, 16, {0, 4, 5, 3}},
        {"sound/background3_4.mp3", 80, 69, 8, I::MusicBox, I::Pad, false, false, 17, {0, 3, 0, 4}},
        {"sound/background3_5.mp3", 116, 77, 14, I::Bell, I::Marimba, true, false, 18, {0, 3, 4, 4}},
        {"sound/background4.mp3", 84, 74, 10, I::MusicBox, I::Pad, false, false, 19, {0, 5, 3, 4}},
    };
    return list;
}

// The storyteller: phrases of soft syllables with a rising and falling melody.
Sound narration() {
    // Syllables start before 15.6 and last about 0.3 seconds at most, so the last one ends within
    // the 16.4 seconds.
    Sound s(16.4);
    Rng rng(404);
    // Each row is a pair of formant frequencies, copied into formant1 and formant2 below.
    const double vowels[5][2] = {{800, 1200}, {500, 1800}, {320, 2300}, {520, 900}, {360, 800}};
    double t = 0.3;
    int phraseIndex = 0;
    while (t < 15.4) {
        int syllables = 5 + rng.below(5);
        double base = 200 + 25 * (phraseIndex % 3);
        for (int i = 0; i < syllables && t < 15.6; ++i) {
            double dur = rng.range(0.15, 0.27);
            // The pitch arches over the phrase and drops on its last syllable. With six syllables
            // the fourth reaches 1.12 and the sixth falls to 0.96.
            double contour = 1.0 + 0.12 * std::sin(M_PI * i / syllables) - (i == syllables - 1 ? 0.1 : 0);
            const double* v = vowels[rng.below(5)];
            // About six syllables in ten open with a short noise burst, like a consonant, just
            // ahead of the voice.
            if (rng.unit() < 0.6) {
                Noise n;
                n.start = t;
                n.duration = 0.035;
                n.amp = 0.12;
                n.lowCut = 2000;
                n.highCut = 7000;
                n.attack = 0.003;
                n.release = 0.02;
                n.seed = rng.next();
                addNoise(s, n);
            }
            Voice voice;
            voice.start = t + 0.02;
            voice.duration = dur;
            voice.f0 = base * contour;
            // The pitch also falls within each syllable, more steeply on the last one.
            voice.f1 = base * contour * (i == syllables - 1 ? 0.85 : 0.97);
            voice.formant1 = v[0];
            voice.formant2 = v[1];
            voice.amp = 0.5;
            voice.attack = 0.02;
            voice.release = 0.06;
            voice.breath = 0.08;
            voice.seed = rng.next();
            addVoice(s, voice);
            t += dur + 0.04;
        }
        t += rng.range(0.45, 0.7);
        ++phraseIndex;
    }
    return s;
}

}  // namespace

void addMusicTasks(Tasks& tasks) {
    for (const Song& song : songs()) {
        // The song is captured by value, so the task does not depend on the loop variable when it
        // runs later.
        tasks.push_back({song.path, 3.0, false, [song](Pack& pack) {
                             Sound s = compose(song);
                             master(s, 0.8);
                             pack.writeBytes(song.path, encodeMp3(s, 64));
                         }});
    }
    tasks.push_back({"sound/Common_loading.mp3", 1.0, false, [](Pack& pack) {
                         Song jingle{"sound/Common_loading.mp3",
                                     84,
                                     79,
                                     3,
                                     Instrument::MusicBox,
                                     Instrument::Pad,
                                     false,
                                     false,
                                     20,
                                     {0, 4, 0},
                                     false};
                         // Three bars at 84 bpm are about 8.6 seconds. The progression returns to
                         // degree 0 and compose starts the last bar on the root, so the jingle
                         // comes to rest.
                         Sound s = compose(jingle);
                         fadeEdges(s, 0.01, 1.2);
                         master(s, 0.75);
                         pack.writeBytes(jingle.path, encodeMp3(s, 64));
                     }});
    tasks.push_back({"sound/voice_P004.mp3", 1.5, false, [](Pack& pack) {
                         Sound s = narration();
                         fadeEdges(s, 0.01, 0.3);
                         master(s, 0.85);
                         pack.writeBytes("sound/voice_P004.mp3", encodeMp3(s, 64));
                     }});
}

}  // namespace assetgen
