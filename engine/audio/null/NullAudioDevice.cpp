/*
 * Simulates playback by bookkeeping alone: loading measures a file's length, playing stamps a
 * voice with the clock time, and an end is computed from those numbers when asked for. Sounds take
 * slots in a growing list of voices and the stream has one voice of its own, all handled by the
 * same start, pause, resume and end helpers. An owner of -1 marks a voice as free, so callers must
 * pass some other number. A voice whose time is up stays occupied until takeFinished collects it.
 */
#include "engine/audio/null/NullAudioDevice.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/audio/SoundLength.h"
#include "engine/base/Clock.h"

namespace engine {
namespace {

class NullSound final : public AudioDevice::Sound {
public:
    explicit NullSound(double seconds) : seconds(seconds) {}
    const double seconds;
};

class NullStream final : public AudioDevice::Stream {
public:
    explicit NullStream(double seconds) : seconds(seconds) {}
    const double seconds;
};

// Infinity compares later than any clock time, so voices that can't end need no separate test when
// ends are collected.
constexpr double kNever = std::numeric_limits<double>::infinity();
// The virtual clock counts whole microseconds; an end within one of now has been reached.
constexpr double kClockResolution = 1e-6;

}  // namespace

std::unique_ptr<AudioDevice> makeNullAudioDevice() {
    return std::make_unique<NullAudioDevice>();
}

bool NullAudioDevice::open(std::string* /*outError*/) {
    _open = true;
    return true;
}

// Voices still playing are dropped without their owners being reported.
void NullAudioDevice::close() {
    _voices.clear();
    _stream = Voice();
    _open = false;
}

std::unique_ptr<AudioDevice::Sound> NullAudioDevice::loadSound(const std::string& path, std::string* outError) {
    double seconds = measureSoundSeconds(path);
    if (seconds < 0) {
        *outError = "not a sound file whose length can be read";
        return nullptr;
    }
    return std::make_unique<NullSound>(seconds);
}

std::unique_ptr<AudioDevice::Stream> NullAudioDevice::openStream(const std::string& path, std::string* outError) {
    double seconds = measureSoundSeconds(path);
    if (seconds < 0) {
        *outError = "not a sound file whose length can be read";
        return nullptr;
    }
    return std::make_unique<NullStream>(seconds);
}

// Resetting first clears the pause state and played time left by the slot's previous sound.
void NullAudioDevice::start(Voice& voice, double seconds, bool loop, float volume, int owner) {
    voice = Voice();
    voice.owner = owner;
    voice.seconds = seconds;
    voice.loop = loop;
    voice.volume = volume;
    voice.resumedAt = Clock::nowSeconds();
}

void NullAudioDevice::pause(Voice& voice) {
    // A second pause must not count the same stretch of time again.
    if (voice.owner == -1 || voice.paused) return;
    voice.playedBefore += Clock::nowSeconds() - voice.resumedAt;
    voice.paused = true;
}

void NullAudioDevice::resume(Voice& voice) {
    // Resuming a running voice would move its start stamp forward and lose the time played since
    // then, so it is ignored.
    if (voice.owner == -1 || !voice.paused) return;
    voice.resumedAt = Clock::nowSeconds();
    voice.paused = false;
}

double NullAudioDevice::endsAt(const Voice& voice) {
    if (voice.owner == -1 || voice.loop || voice.paused) return kNever;
    // A 5 second sound started at 100, paused at 102 and resumed at 110 has played 2 seconds
    // before, so it ends at 110 + (5 - 2) = 113.
    return voice.resumedAt + (voice.seconds - voice.playedBefore);
}

NullAudioDevice::Voice* NullAudioDevice::voiceAt(int index) {
    if (index < 0 || static_cast<size_t>(index) >= _voices.size()) return nullptr;
    return &_voices[static_cast<size_t>(index)];
}

int NullAudioDevice::playSound(Sound* sound, bool loop, float volume, int owner, std::string* outError) {
    if (!_open || !sound) {
        *outError = "the device is closed";
        return -1;
    }
    // Slots are reused but never erased, so the index returned to the caller stays valid while
    // other voices come and go.
    auto free = std::find_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.owner == -1; });
    if (free == _voices.end()) {
        if (_voices.size() >= static_cast<size_t>(kMaxVoices)) {
            *outError = "every voice is in use";
            return -1;
        }
        // Growing the list may move it and invalidate iterators, so the one returned by the
        // insertion is used from here on.
        free = _voices.insert(_voices.end(), Voice());
    }
    // The cast is unchecked: the sound must have come from this device's loadSound. Only its
    // length is copied, so the voice keeps no pointer to it.
    start(*free, static_cast<NullSound*>(sound)->seconds, loop, volume, owner);
    return static_cast<int>(free - _voices.begin());
}

bool NullAudioDevice::playStream(Stream* stream, bool loop, float volume, int owner, std::string* outError) {
    if (!_open || !stream) {
        *outError = "the device is closed";
        return false;
    }
    // A stream that has run out still counts as busy until takeFinished frees it.
    if (_stream.owner != -1) {
        *outError = "the stream is busy";
        return false;
    }
    start(_stream, static_cast<NullStream*>(stream)->seconds, loop, volume, owner);
    return true;
}

bool NullAudioDevice::isStreamBusy() {
    return _stream.owner != -1;
}

void NullAudioDevice::haltVoice(int voice) {
    // Freeing the slot here means takeFinished will not report this owner.
    if (Voice* v = voiceAt(voice)) *v = Voice();
}

void NullAudioDevice::haltStream() {
    _stream = Voice();
}

void NullAudioDevice::pauseVoice(int voice) {
    if (Voice* v = voiceAt(voice)) pause(*v);
}

void NullAudioDevice::resumeVoice(int voice) {
    if (Voice* v = voiceAt(voice)) resume(*v);
}

void NullAudioDevice::setVoiceVolume(int voice, float volume) {
    if (Voice* v = voiceAt(voice)) v->volume = volume;
}

void NullAudioDevice::pauseStream() {
    pause(_stream);
}

void NullAudioDevice::resumeStream() {
    resume(_stream);
}

void NullAudioDevice::setStreamVolume(float volume) {
    _stream.volume = volume;
}

void NullAudioDevice::takeFinished(std::vector<int>* outOwners) {
    outOwners->clear();
    double now = Clock::nowSeconds();
    // (end time, owner): the order the sounds ended in, ties by the order they were started.
    std::vector<std::pair<double, int>> ended;
    auto collect = [&](Voice& voice) {
        double end = endsAt(voice);
        // Free, looping and paused voices have an infinite end and leave here too.
        if (end > now + kClockResolution) return;
        ended.emplace_back(end, voice.owner);
        // The reset comes after the owner is saved, and frees the voice so that each end is
        // reported once.
        voice = Voice();
    };
    for (Voice& voice : _voices) collect(voice);
    collect(_stream);
    // Voices are visited in slot order, which says nothing about time, so the ends are sorted
    // before the owners are handed out.
    std::sort(ended.begin(), ended.end());
    for (const auto& [end, owner] : ended) outOwners->push_back(owner);
}

}  // namespace engine
