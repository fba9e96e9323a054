#pragma once

#include <SDL_mixer.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The SDL2_mixer side of the audio engine: the device, its channels and its one music stream.
//
// Every channel in use and the music stream are owned by an instance id. The owner is set
// before a sound starts and cleared before the main thread halts it, so the mixer's end
// notifications, which arrive on the audio thread (and, for halts, on the halting thread),
// can tell a sound that played to its end from one that was stopped, and a channel can be
// given to a new sound only after its previous owner was told. Owners and the queue of ends
// are the only state shared with the audio thread; the lock that guards them is never held
// while calling into the mixer, whose callbacks run under the mixer's own audio lock.
//
// All other members are for the main thread.
class MixerDevice {
public:
    static MixerDevice& instance();

    bool open(std::string* outError);
    void close();
    bool isOpen() const { return _open; }

    Mix_Chunk* loadChunk(const std::string& path, std::string* outError);
    void freeChunk(Mix_Chunk* chunk);
    Mix_Music* loadMusic(const std::string& path, std::string* outError);
    void freeMusic(Mix_Music* music);

    // Starts the chunk on a free channel owned by `owner`; the channel, or -1.
    int playChunk(Mix_Chunk* chunk, bool loop, float volume, int owner, std::string* outError);
    // Starts the music stream owned by `owner`; false when it is busy or fails.
    bool playMusic(Mix_Music* music, bool loop, float volume, int owner, std::string* outError);
    // An instance owns the music stream (it may have just ended, not yet taken).
    bool isMusicBusy();

    // Halt without reporting an end.
    void haltChannel(int channel);
    void haltMusic();

    void pauseChannel(int channel);
    void resumeChannel(int channel);
    void setChannelVolume(int channel, float volume);
    void pauseMusic();
    void resumeMusic();
    void setMusicVolume(float volume);

    // Owners whose sound played to its end since the last call, in order; their channels and
    // the music stream become free.
    void takeFinished(std::vector<int>* outOwners);

private:
    MixerDevice() = default;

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
