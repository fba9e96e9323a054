#pragma once

#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// A device that makes no sound and keeps time with the engine clock: a sound "plays" for the
// length measured from its file (measureSoundSeconds) of Clock time, paused time not counted,
// and is reported finished by the first takeFinished() at or after its end. Under the virtual
// clock that makes sound ends exact and deterministic; files it cannot measure fail to load,
// like files a real decoder cannot read. Always opens. Main thread only.
class NullAudioDevice final : public AudioDevice {
public:
    static constexpr int kMaxVoices = 1024;

    bool open(std::string* outError) override;
    void close() override;

    std::unique_ptr<Sound> loadSound(const std::string& path, std::string* outError) override;
    std::unique_ptr<Stream> openStream(const std::string& path, std::string* outError) override;

    int playSound(Sound* sound, bool loop, float volume, int owner, std::string* outError) override;
    bool playStream(Stream* stream, bool loop, float volume, int owner, std::string* outError) override;
    bool isStreamBusy() override;

    void haltVoice(int voice) override;
    void haltStream() override;
    void pauseVoice(int voice) override;
    void resumeVoice(int voice) override;
    void setVoiceVolume(int voice, float volume) override;
    void pauseStream() override;
    void resumeStream() override;
    void setStreamVolume(float volume) override;

    void takeFinished(std::vector<int>* outOwners) override;

private:
    struct Voice {
        int owner = -1;  // -1: free
        double seconds = 0.0;
        bool loop = false;
        bool paused = false;
        double playedBefore = 0.0;  // seconds played up to the last pause
        double resumedAt = 0.0;     // clock seconds when it last started or resumed
        float volume = 1.0f;
    };

    static void start(Voice& voice, double seconds, bool loop, float volume, int owner);
    static void pause(Voice& voice);
    static void resume(Voice& voice);
    // Clock seconds at which the voice's sound ends (looping and paused voices: never).
    static double endsAt(const Voice& voice);
    Voice* voiceAt(int index);

    bool _open = false;
    std::vector<Voice> _voices;
    Voice _stream;
};

}  // namespace engine
