#pragma once

#include <string>

// The game's low-level sound state over the engine's audio engine: a table of registered
// effect files (key → file; the same key may be registered twice, look-ups find the first),
// one background-music slot, and the two stored mute switches ("isBGMusicMute",
// "isEffectMute": integers in the stored settings, 1 = muted).
//
// Effects are muted through the audio engine's global volume factor, which the music ignores:
// muting effects sets the factor to 0 for every instance but the music, and effects started
// while muted start at the factor 0. Muting music keeps its instance playing at volume 0, so
// unmuting brings it back where it is.
//
// Audio ids are the engine's: -1 names nothing. Main loop only.
class HZUtilsSound {
public:
    // --- effect table ----------------------------------------------------------------------------
    // Registers (key, path) and preloads the file when it exists; otherwise writes
    // "WARNING addEffect: Not found sound file: <path>" to the log and registers nothing.
    static void addEffect(const std::string& key, const std::string& path);
    // The key is the file's base name (between the last "/" and the last ".").
    static void addEffect(const std::string& path);
    // The same, only when that key is not registered yet.
    static void addEffectOnce(const std::string& path);
    static int getEffectIndexByKey(const std::string& key);
    // The registered path, "" when the key is unknown.
    static std::string getEffectFileNameByKey(const std::string& key);
    static int getEffectCount();
    // Frees the decoded sound (its playing instances stop); the table entry stays.
    static void releaseEffectByKey(const std::string& key);
    static void releaseEffect(const std::string& path);
    // Frees every registered sound, then empties the table.
    static void clearEffect();

    // --- effects -----------------------------------------------------------------------------
    // The audio id, -1 for an unknown key or index (nothing plays).
    static int playEffect(const std::string& key, bool loop = false, float volume = 1.0f);
    static int playEffectByIndex(int index, bool loop = false, float volume = 1.0f);
    // Plays without first applying the effect mute to the global factor.
    static int playEffectForce(const std::string& key, bool loop = false, float volume = 1.0f);
    static int playEffectForceByIndex(int index, bool loop = false, float volume = 1.0f);
    static void stopEffect(int id);
    static void pauseEffect(int id);
    static void resumeEffect(int id);
    // Every instance except the background music.
    static void stopAllEffect();
    static void pauseAllEffect();
    static void resumeAllEffect();
    static bool isEffectPlaying(int id);
    static bool isEffectPaused(int id);
    static bool isEffectPlayingOrPaused(int id);
    // Every instance, music included (the app goes to the background and comes back).
    static void pauseSound3x();
    static void resumeSound();

    // --- background music ------------------------------------------------------------------------
    // Loops `path` at `volume` (0 while music is muted), ignoring the global factor, after
    // stopping the previous music. When `path` is the current music and it is playing or
    // paused, nothing restarts and its id is returned.
    static int playBackgroundMusic(const std::string& path, float volume = 1.0f);
    static void stopBackgroundMusic();
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    static int getBackgroundMusicId();
    static const std::string& getBackgroundMusicFile();

    // --- mute switches (read from the stored settings on first use) ----------------------------
    static bool getIsBGMusicMute();
    static bool getIsEffectMute();
    // Stored and flushed at once; the music's volume follows.
    static void setIsBGMusicMute(bool mute);
    // Stored and flushed at once; every instance but the music follows.
    static void setIsEffectMute(bool mute);
};
