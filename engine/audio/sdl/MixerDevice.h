#pragma once

#include <SDL_mixer.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// The SDL2_mixer device: the mixer's channels are the voices, its music stream the stream.
//
// The mixer reports ends on its audio thread (and, for halts, on the halting thread) through
// plain C callbacks, so the one open device is found through a static pointer; SDL2_mixer is
// process-wide, so a second device cannot open while one is open. Owners and the queue of ends
// are the only state shared with the audio thread; the lock that guards them is never held
// while calling into the mixer, whose callbacks run under the mixer's own audio lock. A
// channel is given to a new sound only after its previous owner was told.
//
// All other members are for the main thread.
class MixerDevice final : public AudioDevice {
public:
    MixerDevice() = default;
    ~MixerDevice() override;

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
    static void SDLCALL onChannelFinished(int channel);
    static void SDLCALL onMusicFinished();

    int findFreeChannel();

    bool _open = false;
    int _channelCount = 0;  // main thread only

    std::mutex _mutex;               // guards the members below
    std::vector<int> _channelOwner;  // instance id per channel, -1 for free
    int _musicOwner = -1;
    std::vector<std::pair<int, int>> _finished;  // (owner, channel or -1 for the music)
};

}  // namespace engine
