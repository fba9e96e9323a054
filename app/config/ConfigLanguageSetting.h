#pragma once

#include <memory>
#include <string>

// The language the game's tables are filled for: a process-wide object made on the first
// instance() call, which reads the stored choice ("LanguageType", an engine language number)
// or, when none is stored (or -1 is), the device language. Main loop only.
class ConfigLanguageSetting {
public:
    static constexpr const char* kLanguageKey = "LanguageType";

    static ConfigLanguageSetting* instance();
    // Destroys the instance; a later instance() makes a new one (and reads the store again).
    static void release();

    // The stored number (default -1), else the device's; sets the current language and name.
    int queryUsedLanguage();
    // Stores `language` under "LanguageType", flushes the store at once, then takes it.
    void setCurLanguage(int language);
    int getCurLanguage() const { return _language; }
    std::string getCurLanguageName() const { return _languageName; }
    // "English", "Chinese", … for the numbers that have a name of their own; every other
    // number (Dutch, 6, included) gives "Default".
    static std::string calcLanguageName(int language);

private:
    ConfigLanguageSetting() = default;
    void take(int language);

    static std::unique_ptr<ConfigLanguageSetting>& slot();

    int _language = 0;
    std::string _languageName = "English";
};
