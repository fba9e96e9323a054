#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// The output the audio engine plays through: voices that play decoded sounds, and one stream
// that plays a file while reading it. Backends: the SDL2_mixer device (engine/audio/sdl/), and
// the null device (engine/audio/null/), which makes no sound and lets sounds end as the engine
// clock passes their length, so headless runs on the virtual clock finish sounds exactly.
//
// Every voice in use and the stream are owned by an instance id of the audio engine; the owner
// is set when the sound starts and cleared when the engine halts it, so a sound that played to
// its end (reported through takeFinished) is told apart from one that was stopped. Only
// takeFinished may be fed from another thread (the device's own); everything else is called on
// the main thread.
class AudioDevice {
public:
    // A sound decoded once and shared by every voice that plays it.
    class Sound {
    public:
        virtual ~Sound() = default;
    };
    // A file opened to be read while it plays, by one play at a time.
    class Stream {
    public:
        virtual ~Stream() = default;
    };

    virtual ~AudioDevice() = default;

    // False (with the reason) when the device cannot be opened.
    virtual bool open(std::string* outError) = 0;
    // Halts everything; sounds and streams are freed before.
    virtual void close() = 0;

    // nullptr (with the reason) when the file cannot be decoded / opened.
    virtual std::unique_ptr<Sound> loadSound(const std::string& path, std::string* outError) = 0;
    virtual std::unique_ptr<Stream> openStream(const std::string& path, std::string* outError) = 0;

    // Starts `sound` on a free voice owned by `owner`: the voice, or -1 (with the reason).
    virtual int playSound(Sound* sound, bool loop, float volume, int owner, std::string* outError) = 0;
    // Starts the stream owned by `owner`; false when another one plays or it fails.
    virtual bool playStream(Stream* stream, bool loop, float volume, int owner, std::string* outError) = 0;
    // An owner holds the stream (it may have just ended, not yet taken).
    virtual bool isStreamBusy() = 0;

    // Halting never reports an end. Voices out of range are ignored.
    virtual void haltVoice(int voice) = 0;
    virtual void haltStream() = 0;
    virtual void pauseVoice(int voice) = 0;
    virtual void resumeVoice(int voice) = 0;
    virtual void setVoiceVolume(int voice, float volume) = 0;
    virtual void pauseStream() = 0;
    virtual void resumeStream() = 0;
    virtual void setStreamVolume(float volume) = 0;

    // Owners whose sound played to its end since the last call, in the order they ended; their
    // voices and the stream become free.
    virtual void takeFinished(std::vector<int>* outOwners) = 0;
};

// The SDL2_mixer device (engine/audio/sdl/MixerDevice.h).
std::unique_ptr<AudioDevice> makeMixerAudioDevice();
// The silent device on the engine clock (engine/audio/null/NullAudioDevice.h).
std::unique_ptr<AudioDevice> makeNullAudioDevice();

}  // namespace engine
