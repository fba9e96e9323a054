#pragma once

#include <string>

// One row of the sound table: what a sound key ("group:name") plays and how.
struct SoundTemplate {
    std::string key;
    // One or more file paths separated by ":".
    std::string fileList;
    // "Order", "NoRepetitionRandom"; anything else chooses plainly at random.
    std::string playMode = "NoRepetitionRandom";
    // Seconds; > 0 cuts the sound off after this long.
    float duration = 0.0f;
    // Seconds; > 0 starts the sound this long after the request.
    float delay = 0.0f;
    bool loop = false;
    // Sound keys separated by ","; the sound does not start while one of them plays.
    std::string blockedBy;
    float volume = 1.0f;

    // Fills ConfigDataTemplate<SoundTemplate> when needed (the rows do not depend on the
    // language).
    static void InitData();
    // The row of `key` (filling the table first), or nullptr.
    static const SoundTemplate* find(const std::string& key);
};
