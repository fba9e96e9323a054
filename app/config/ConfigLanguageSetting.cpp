/*
 * Works out which language number applies and keeps it together with its name. The number comes
 * from the stored setting or, failing that, from the device; take() then sets both members. The
 * data tables compare the name, not the number, to decide whether to refill.
 */
#include "app/config/ConfigLanguageSetting.h"

#include "engine/platform/Application.h"
#include "engine/platform/UserDefault.h"

// The function-local static exists from the first call on, so instance() and release() can be used
// in any order.
std::unique_ptr<ConfigLanguageSetting>& ConfigLanguageSetting::slot() {
    static std::unique_ptr<ConfigLanguageSetting> setting;
    return setting;
}

ConfigLanguageSetting* ConfigLanguageSetting::instance() {
    std::unique_ptr<ConfigLanguageSetting>& setting = slot();
    if (!setting) {
        setting.reset(new ConfigLanguageSetting());
        // Runs once per object, before any caller sees it, so the in-class English defaults never
        // reach a caller of instance().
        setting->queryUsedLanguage();
    }
    return setting.get();
}

void ConfigLanguageSetting::release() {
    slot().reset();
}

int ConfigLanguageSetting::queryUsedLanguage() {
    int language = engine::UserDefault::getInstance()->getIntegerForKey(kLanguageKey, -1);
    if (language == -1) {
        // Without an application object there is no device to ask; English is the engine's
        // own default language.
        engine::Application* app = engine::Application::getInstance();
        // The device's answer is not written to the store, so a later start with nothing stored
        // asks the device again.
        language = app ? static_cast<int>(app->getCurrentLanguage()) : static_cast<int>(engine::LanguageType::English);
    }
    take(language);
    return language;
}

void ConfigLanguageSetting::setCurLanguage(int language) {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->setIntegerForKey(kLanguageKey, language);
    settings->flush();
    take(language);
}

// The one place that sets the two members, which keeps number and name in step.
void ConfigLanguageSetting::take(int language) {
    _language = language;
    _languageName = calcLanguageName(language);
}

std::string ConfigLanguageSetting::calcLanguageName(int language) {
    switch (language) {
        case 0: return "English";
        case 1: return "Chinese";
        case 2: return "French";
        case 3: return "Italian";
        case 4: return "German";
        case 5: return "Spanish";
        case 7: return "Russian";
        case 8: return "Korean";
        case 9: return "Japanese";
        case 10: return "Hungarian";
        case 11: return "Portuguese";
        case 12: return "Arabic";
        default: return "Default";
    }
}
