// The sound effects and voices of the sound table: clicks, pops, whooshes, water, the
// clipper's buzz, barks, and loops that repeat without a seam.
#include <cmath>
#include <functional>
#include <string>

#include "AudioFiles.h"
#include "Synth.h"
#include "Tasks.h"

namespace assetgen {

namespace {

// Fills a Tone in one call so that the table below stays short. Fields without a parameter, such
// as vibrato, keep their defaults; a recipe that needs them changes the returned value before
// passing it to addTone.
Tone tone(double start, double duration, double f0, double f1, double amp, Wave wave = Wave::Sine, double decay = 0) {
    Tone t;
    t.start = start;
    t.duration = duration;
    t.f0 = f0;
    t.f1 = f1;
    t.amp = amp;
    t.wave = wave;
    t.decay = decay;
    return t;
}

// Does the same for noise bursts. The default attack and release suit single sounds; the steady
// loops pass 0 for both, so that their noise does not dip where the end meets the start.
Noise noise(double start, double duration, double amp, double lowCut, double highCut, uint64_t seed,
            double attack = 0.005, double release = 0.05) {
    Noise n;
    n.start = start;
    n.duration = duration;
    n.amp = amp;
    n.lowCut = lowCut;
    n.highCut = highCut;
    n.seed = seed;
    n.attack = attack;
    n.release = release;
    return n;
}

// A short tone that leaps up to 1.8 times its pitch, 520 to 936 for the first button, with a tiny
// noise tick on its front. The tick's seed is the pitch itself, so pops of the same pitch share
// the same tick.
void pop(Sound& s, double start, double f, double amp) {
    addTone(s, tone(start, 0.09, f, f * 1.8, amp, Wave::Sine, 0.03));
    addNoise(s, noise(start, 0.02, amp * 0.3, 1500, 6000, uint64_t(f), 0.001, 0.015));
}

void chime(Sound& s, double start, std::initializer_list<int> notes, double step, double amp,
           Instrument inst = Instrument::Bell) {
    int i = 0;
    for (int n : notes) addNote(s, inst, start + step * i++, 0.5, n, amp);
}

void whoosh(Sound& s, double start, double duration, double amp, bool up, uint64_t seed) {
    // Several bands rising or falling give the swish of moving air.
    for (int i = 0; i < 4; ++i) {
        // The bands start an eighth of the duration apart and last 0.6 of it. The last one ends at
        // 0.975 of the duration, so the whole swish stays inside the time asked for.
        double t = start + duration * i / 8.0;
        // Low edges run 300, 800, 1300, 1800 when rising and 2500, 2000, 1500, 1000 when falling.
        // Each band reaches up to 2.5 times its low edge, so neighbours overlap.
        double lo = up ? 300 + i * 500 : 2500 - i * 500;
        addNoise(s,
                 noise(t, duration * 0.6, amp / 3, lo, lo * 2.5, seed + uint64_t(i), duration * 0.25, duration * 0.3));
    }
}

// One voiced burst whose pitch falls through the given value: 240 starts at 300 and ends at 192.
// The formants stay fixed, so a higher pitch sounds like a smaller dog with the same mouth. Keep
// length above 0.078, the attack and release together; the shortest one used is 0.11.
void bark(Sound& s, double start, double pitch, double amp, uint64_t seed, double length = 0.16) {
    Voice v;
    v.start = start;
    v.duration = length;
    v.f0 = pitch * 1.25;
    v.f1 = pitch * 0.8;
    v.formant1 = 650;
    v.formant2 = 1150;
    v.amp = amp;
    v.attack = 0.008;
    v.release = 0.07;
    v.breath = 0.3;
    v.seed = seed;
    addVoice(s, v);
}

// Softer and slower than a bark: the pitch sinks to 70 percent, 700 to 490 for example, with a
// gentle start and a long release. The length is fixed, so the Sound needs 0.45 s after start.
void whimper(Sound& s, double start, double pitch, double amp, uint64_t seed) {
    Voice v;
    v.start = start;
    v.duration = 0.45;
    v.f0 = pitch;
    v.f1 = pitch * 0.7;
    v.formant1 = 500;
    v.formant2 = 1700;
    v.amp = amp;
    v.attack = 0.05;
    v.release = 0.2;
    v.breath = 0.1;
    v.seed = seed;
    addVoice(s, v);
}

// Each breath is a pair of noises: one on the beat, then a quieter and brighter one half a beat
// later. Four breaths at 4.5 a second put the last noise at 0.78 s, ending near 0.9. The second
// noise of each pair takes seeds 50 higher, which keeps the two sets apart for up to 50 breaths.
void pant(Sound& s, double start, int count, double rate, double amp, uint64_t seed) {
    for (int i = 0; i < count; ++i) {
        addNoise(s, noise(start + i / rate, 0.14, amp, 600, 3200, seed + uint64_t(i), 0.02, 0.08));
        addNoise(s,
                 noise(start + i / rate + 0.5 / rate, 0.12, amp * 0.7, 900, 4000, seed + 50 + uint64_t(i), 0.02, 0.07));
    }
}

using Make = std::function<Sound()>;

// One row of the table. The path names the task and the output file, and make holds the recipe, so
// nothing is synthesised until the task runs.
struct Effect {
    const char* path;
    Make make;
};

// Each recipe gives the length in seconds first; a second argument of true marks a loop, which
// addSoundTasks then treats differently. Seeds are written out, so noises do not depend on the
// order in which the recipes run.
std::vector<Effect> effects() {
    return {
        {"sound/button.mp3",
         [] {
             Sound s(0.25);
             pop(s, 0, 520, 0.8);
             addNote(s, Instrument::Marimba, 0.03, 0.2, 84, 0.4);
             return s;
         }},
        {"sound/button2.mp3",
         [] {
             Sound s(0.25);
             pop(s, 0, 700, 0.7);
             addNote(s, Instrument::Marimba, 0.03, 0.2, 88, 0.35);
             return s;
         }},
        {"sound/close.mp3",
         [] {
             Sound s(0.35);
             addTone(s, tone(0, 0.3, 700, 300, 0.6, Wave::Sine, 0.12));
             return s;
         }},
        {"sound/popup.mp3",
         [] {
             Sound s(0.4);
             addTone(s, tone(0, 0.3, 300, 900, 0.6, Wave::Sine, 0.15));
             chime(s, 0.12, {84}, 0, 0.3);
             return s;
         }},
        {"sound/Common_click.mp3",
         [] {
             Sound s(0.12);
             pop(s, 0, 900, 0.6);
             return s;
         }},
        {"sound/Common_step.mp3",
         [] {
             Sound s(1.0);
             chime(s, 0, {72, 76, 79, 84}, 0.09, 0.45);
             return s;
         }},
        {"sound/Common_finish.mp3",
         [] {
             Sound s(2.2);
             chime(s, 0, {72, 76, 79}, 0.14, 0.45, Instrument::Marimba);
             // chime would spread these notes out, so they are added one by one at the same start.
             // The chord lands at 0.45, after the three single notes at 0, 0.14 and 0.28.
             for (int n : {72, 76, 79, 84}) addNote(s, Instrument::Bell, 0.45, 1.2, n, 0.28);
             addNoise(s, noise(0.45, 1.2, 0.08, 5000, 12000, 3, 0.01, 0.9));
             return s;
         }},
        {"sound/Common_correct01.mp3",
         [] {
             Sound s(0.9);
             chime(s, 0, {84, 91}, 0.1, 0.5);
             return s;
         }},
        {"sound/Common_correct02.mp3",
         [] {
             Sound s(0.5);
             chime(s, 0, {88, 93, 96}, 0.05, 0.35);
             return s;
         }},
        {"sound/P001_bat.mp3",
         [] {
             Sound s(1.6);
             for (int i = 0; i < 14; ++i)
                 addNoise(s, noise(i * 0.1, 0.06, 0.25, 200, 1200, uint64_t(i) + 10, 0.005, 0.04));
             for (int i = 0; i < 3; ++i) addTone(s, tone(0.2 + i * 0.45, 0.08, 2600, 3200, 0.18, Wave::Sine, 0.03));
             return s;
         }},
        {"sound/P001_light.mp3",
         [] {
             Sound s(1.4);
             // A bright crack with almost no attack comes first; the low rumble below swells in
             // under it and fades until 1.35 s.
             addNoise(s, noise(0, 0.18, 0.7, 800, 9000, 21, 0.001, 0.15));
             addNoise(s, noise(0.05, 1.3, 0.5, 30, 400, 22, 0.05, 0.9));
             chime(s, 0.02, {96}, 0, 0.2);
             return s;
         }},
        {"sound/P001_button.mp3",
         [] {
             Sound s(0.6);
             Tone t = tone(0, 0.45, 200, 700, 0.6, Wave::Sine);
             // tone() has no vibrato parameters, so the wobble is set on the value before it is
             // added.
             t.vibrato = 0.08;
             t.vibratoRate = 16;
             addTone(s, t);
             return s;
         }},
        {"sound/P003_curtain.mp3",
         [] {
             Sound s(0.8);
             whoosh(s, 0, 0.7, 0.7, true, 31);
             return s;
         }},
        {"sound/P003_cancel.mp3",
         [] {
             Sound s(0.4);
             addTone(s, tone(0, 0.3, 600, 250, 0.55, Wave::Triangle, 0.12));
             pop(s, 0.18, 300, 0.4);
             return s;
         }},
        {"sound/P003_hand_in.mp3",
         [] {
             Sound s(0.6);
             whoosh(s, 0, 0.5, 0.8, true, 41);
             return s;
         }},
        {"sound/P003_hand_out.mp3",
         [] {
             Sound s(0.6);
             whoosh(s, 0, 0.5, 0.8, false, 42);
             return s;
         }},
        {"sound/P003_soap.mp3",
         [] {
             Sound s(0.8);
             // The remainder scatters the pitches without a generator: 500, 673, 846, 519, 692,
             // 865. Neighbouring bubbles therefore differ, and the result is fixed.
             for (int i = 0; i < 6; ++i) pop(s, i * 0.11, 500 + (i * 173) % 500, 0.4);
             addNoise(s, noise(0, 0.7, 0.15, 400, 2500, 51, 0.05, 0.2));
             return s;
         }},
        {"sound/P003_hairdryer.mp3",
         [] {
             Sound s(3.0, true);
             // Everything in this loop spans the full 3 s, and the noise has no attack or release
             // that would mark the seam.
             addNoise(s, noise(0, 3.0, 0.45, 300, 5000, 61, 0, 0));
             // 180 and 360 both make whole numbers of cycles in 3 s, 540 and 1080, so the waves
             // end where they began. Keep pitch times length whole when changing either.
             addTone(s, tone(0, 3.0, 180, 180, 0.12, Wave::Triangle));
             addTone(s, tone(0, 3.0, 360, 360, 0.05, Wave::Sine));
             return s;
         }},
        {"sound/P003_fly.mp3",
         [] {
             Sound s(0.3);
             whoosh(s, 0, 0.25, 0.6, true, 71);
             return s;
         }},
        {"sound/P003_water.mp3",
         [] {
             Sound s(3.0, true);
             addNoise(s, noise(0, 3.0, 0.5, 1200, 9000, 81, 0, 0));
             // The starts lean 0, 0.03 or 0.06 s off an even 0.1 s beat, and the pitches jump
             // about between 900 and 1800. Both keep the drops from sounding like a rhythm.
             for (int i = 0; i < 30; ++i) pop(s, i * 0.1 + 0.03 * (i % 3), 900 + (i * 211) % 900, 0.12);
             return s;
         }},
        {"sound/P003_scissor.mp3",
         [] {
             Sound s(0.45);
             // Two snips 0.18 s apart, each a noise burst with a short falling ring for the metal.
             for (int i = 0; i < 2; ++i) {
                 addNoise(s, noise(i * 0.18, 0.05, 0.6, 2500, 10000, 91 + uint64_t(i), 0.001, 0.04));
                 addTone(s, tone(i * 0.18, 0.05, 3200, 2800, 0.2, Wave::Sine, 0.02));
             }
             return s;
         }},
        {"sound/P003_wipe01.mp3",
         [] {
             Sound s(0.7);
             addNoise(s, noise(0, 0.6, 0.5, 1500, 7000, 101, 0.1, 0.25));
             chime(s, 0.2, {96}, 0, 0.12);
             return s;
         }},
        {"sound/P003_wipe02.mp3",
         [] {
             Sound s(0.7);
             for (int i = 0; i < 4; ++i)
                 addNoise(s, noise(i * 0.16, 0.14, 0.5, 800, 5000, 111 + uint64_t(i), 0.02, 0.08));
             return s;
         }},
        {"sound/P003_spray.mp3",
         [] {
             Sound s(0.5);
             addNoise(s, noise(0, 0.4, 0.6, 3000, 12000, 121, 0.01, 0.25));
             return s;
         }},
        {"sound/P003_clipper.mp3",
         [] {
             Sound s(2.0, true);
             // The same rule as for the other steady loops: 120 and 240 give 240 and 480 whole
             // cycles in 2 s.
             addTone(s, tone(0, 2.0, 120, 120, 0.3, Wave::Square));
             addTone(s, tone(0, 2.0, 240, 240, 0.12, Wave::Saw));
             addNoise(s, noise(0, 2.0, 0.12, 2000, 8000, 131, 0, 0));
             return s;
         }},
        {"sound/P003_eyeShaow.mp3",
         [] {
             Sound s(0.7);
             addNoise(s, noise(0, 0.6, 0.25, 2000, 9000, 141, 0.1, 0.3));
             chime(s, 0.1, {91, 96}, 0.15, 0.15);
             return s;
         }},
        {"sound/P003_brush.mp3",
         [] {
             Sound s(0.7);
             addNoise(s, noise(0, 0.6, 0.35, 400, 3000, 151, 0.05, 0.3));
             // The pops climb by 90 each time, from 400 to 670, over the sweep of the brush.
             for (int i = 0; i < 4; ++i) pop(s, 0.1 + i * 0.12, 400 + i * 90, 0.25);
             return s;
         }},
        {"sound/P003_scraping.mp3",
         [] {
             Sound s(0.7);
             for (int i = 0; i < 3; ++i)
                 addNoise(s, noise(i * 0.2, 0.16, 0.45, 2500, 9000, 161 + uint64_t(i), 0.03, 0.1));
             return s;
         }},
        {"sound/P003_suck.mp3",
         [] {
             Sound s(0.45);
             addTone(s, tone(0, 0.35, 300, 1200, 0.5, Wave::Sine, 0.2));
             // Here the default attack and release do the shaping.
             addNoise(s, noise(0, 0.3, 0.2, 1000, 5000, 171));
             return s;
         }},
        {"sound/P003_cleaner.mp3",
         [] {
             Sound s(3.0, true);
             addNoise(s, noise(0, 3.0, 0.35, 500, 4000, 181, 0, 0));
             // 440 and 660 make 1320 and 1980 whole cycles in 3 s, so this hum also closes on
             // itself.
             addTone(s, tone(0, 3.0, 440, 440, 0.1, Wave::Triangle));
             addTone(s, tone(0, 3.0, 660, 660, 0.05, Wave::Sine));
             return s;
         }},
        {"sound/P003_move_in.mp3",
         [] {
             Sound s(0.45);
             whoosh(s, 0, 0.35, 0.6, true, 191);
             addTone(s, tone(0.05, 0.3, 400, 800, 0.25, Wave::Sine, 0.15));
             return s;
         }},
        {"sound/P003_move_out.mp3",
         [] {
             Sound s(0.45);
             // The mirror of the move-in sound: the bands fall, and the tone runs from 800 to 400
             // instead of 400 to 800.
             whoosh(s, 0, 0.35, 0.6, false, 201);
             addTone(s, tone(0.05, 0.3, 800, 400, 0.25, Wave::Sine, 0.15));
             return s;
         }},
        {"sound/P003_scrollMove.mp3",
         [] {
             Sound s(0.35);
             whoosh(s, 0, 0.25, 0.4, true, 211);
             pop(s, 0.02, 800, 0.3);
             return s;
         }},
        {"sound/P003_change.mp3",
         [] {
             Sound s(0.9);
             chime(s, 0, {84, 88, 91, 96}, 0.06, 0.3);
             addNoise(s, noise(0, 0.6, 0.1, 6000, 14000, 221, 0.02, 0.4));
             return s;
         }},
        {"sound/P003_putDown.mp3",
         [] {
             Sound s(0.6);
             // The kick gives the thud of the landing; the bell note follows 0.05 s later, so it
             // does not hide it.
             addKick(s, 0, 0.5);
             chime(s, 0.05, {88}, 0, 0.3);
             return s;
         }},
        {"sound/P003_drop.mp3",
         [] {
             Sound s(0.7);
             addTone(s, tone(0, 0.6, 1400, 300, 0.45, Wave::Sine));
             return s;
         }},
        {"sound/P004_paper_open.mp3",
         [] {
             Sound s(0.8);
             for (int i = 0; i < 5; ++i)
                 addNoise(s, noise(i * 0.12, 0.12, 0.45, 1500, 9000, 231 + uint64_t(i), 0.01, 0.08));
             return s;
         }},
        {"sound/P004_paper_pick.mp3",
         [] {
             Sound s(0.35);
             addNoise(s, noise(0, 0.2, 0.6, 2000, 10000, 241, 0.002, 0.15));
             return s;
         }},
        {"sound/P004_paper_fly.mp3",
         [] {
             Sound s(1.8);
             for (int i = 0; i < 12; ++i)
                 addNoise(s, noise(i * 0.13, 0.1, 0.3, 1200, 7000, 251 + uint64_t(i), 0.01, 0.07));
             whoosh(s, 0, 1.6, 0.4, true, 260);
             return s;
         }},
        {"sound/P004_shock.mp3",
         [] {
             Sound s(0.9);
             Tone t = tone(0, 0.6, 300, 900, 0.55, Wave::Triangle);
             t.vibrato = 0.06;
             t.vibratoRate = 18;
             addTone(s, t);
             // The two notes go down, against the rising tone, and start shortly after it.
             chime(s, 0.05, {96, 91}, 0.1, 0.2);
             return s;
         }},
        {"sound/P004_stove.mp3",
         [] {
             Sound s(4.0, true);
             addNoise(s, noise(0, 4.0, 0.25, 60, 600, 271, 0, 0));
             // A fixed seed makes the crackles irregular without depending on the clock. They may
             // start anywhere in the 4 s, over a steady low bed that fills the whole loop.
             Rng rng(272);
             for (int i = 0; i < 40; ++i)
                 addNoise(s, noise(rng.range(0, 4.0), 0.02, rng.range(0.2, 0.5), 1500, 9000, 300 + uint64_t(i), 0.001,
                                   0.015));
             return s;
         }},
        {"sound/P004_dog_roar_01.mp3",
         [] {
             Sound s(1.2, true);
             bark(s, 0.05, 240, 0.8, 281);
             // The second bark ends at 0.51 s. The rest of the 1.2 s is the pause before the loop
             // repeats, so the length sets how often the dog barks.
             bark(s, 0.35, 230, 0.8, 282);
             return s;
         }},
        {"sound/P004_dog_roar_02.mp3",
         [] {
             Sound s(1.4, true);
             bark(s, 0.05, 260, 0.8, 291);
             bark(s, 0.3, 250, 0.7, 292);
             bark(s, 0.55, 240, 0.8, 293);
             return s;
         }},
        {"sound/voice_dog_happy_01.mp3",
         [] {
             Sound s(0.9);
             // Three short yelps, each 60 higher than the last: 700, 760, 820. The rising pitch
             // and shorter length make the bark sound cheerful.
             for (int i = 0; i < 3; ++i) bark(s, i * 0.2, 700 + i * 60, 0.6, 301 + uint64_t(i), 0.11);
             return s;
         }},
        {"sound/voice_dog_unhappy_01.mp3",
         [] {
             Sound s(0.7);
             whimper(s, 0, 700, 0.6, 311);
             return s;
         }},
        {"sound/voice_dog_unhappy_02.mp3",
         [] {
             Sound s(1.0);
             whimper(s, 0, 650, 0.55, 321);
             // Starts just as the first whimper ends, lower and quieter, and finishes at 0.9 s of
             // the 1.0.
             whimper(s, 0.45, 600, 0.45, 322);
             return s;
         }},
        {"sound/voice_dog_unhappy_03.mp3",
         [] {
             Sound s(0.8);
             whimper(s, 0, 760, 0.55, 331);
             return s;
         }},
        {"sound/voice_dog_tongue1.mp3",
         [] {
             Sound s(1.0);
             pant(s, 0, 4, 4.5, 0.5, 341);
             return s;
         }},
        {"sound/voice_dog_tongue2.mp3",
         [] {
             Sound s(1.2);
             pant(s, 0, 5, 5.0, 0.5, 351);
             return s;
         }},
        {"sound/voice_dog_roar_01.mp3",
         [] {
             Sound s(0.6);
             bark(s, 0, 300, 0.85, 361, 0.2);
             return s;
         }},
        {"sound/voice_encourage01.mp3",
         [] {
             Sound s(1.0);
             chime(s, 0, {79, 84, 88}, 0.08, 0.35);
             // The bark enters while the chime is still sounding, at a lower level than the barks
             // that stand alone.
             bark(s, 0.3, 600, 0.35, 371, 0.12);
             return s;
         }},
        {"sound/voice_encourage02.mp3",
         [] {
             Sound s(1.0);
             chime(s, 0, {81, 86, 90}, 0.08, 0.35);
             bark(s, 0.35, 640, 0.35, 381, 0.12);
             return s;
         }},
        {"sound/voice_encourage03.mp3",
         [] {
             Sound s(1.0);
             chime(s, 0, {77, 81, 84, 89}, 0.07, 0.33);
             return s;
         }},
    };
}

// Two clicks 0.09 s apart, as a shutter opens and closes; the second also gets a short falling
// tone. It is kept out of the table because everything in the table is encoded as MP3, while this
// one is written as WAV.
Sound cameraShutter() {
    Sound s(0.4);
    addNoise(s, noise(0, 0.03, 0.8, 2000, 12000, 401, 0.001, 0.02));
    addNoise(s, noise(0.09, 0.05, 0.7, 1200, 9000, 402, 0.001, 0.04));
    addTone(s, tone(0.09, 0.05, 1800, 1200, 0.2, Wave::Sine, 0.02));
    return s;
}

}  // namespace

void addMusicTasks(Tasks& tasks);

// Queues the work only. Each task synthesises, levels, encodes and writes its own sound when it is
// run.
void addSoundTasks(Tasks& tasks) {
    for (const Effect& e : effects()) {
        // The table is a temporary that is gone after the loop, so the task has to capture copies.
        // A captured reference to e would dangle by the time the task runs.
        std::string path = e.path;
        Make make = e.make;
        tasks.push_back({path, 0.4, false, [path, make](Pack& pack) {
                             Sound s = make();
                             // Short fades keep a one-shot sound from clicking at its ends. A loop
                             // must skip them, or a dip would be heard at each repeat. This comes
                             // before master, so the level is set on the faded sound.
                             if (!s.loop) fadeEdges(s, 0.002, 0.02);
                             master(s, 0.85);
                             pack.writeBytes(path, encodeMp3(s, 64));
                         }});
    }
    tasks.push_back({"sound/camera.wav", 0.1, false, [](Pack& pack) {
                         // No edge fade here: the second click is over by 0.14 s, and the rest of
                         // the 0.4 s is silent.
                         Sound s = cameraShutter();
                         master(s, 0.85);
                         pack.writeBytes("sound/camera.wav", encodeWav(s));
                     }});
    // The music tasks are added last, so one call to this function queues both effects and music.
    addMusicTasks(tasks);
}

}  // namespace assetgen
