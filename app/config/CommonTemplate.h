#pragma once

#include <string>

// One row of the store-dependent settings table: key = target ("iOS", "Amazon", "Google"),
// ":" and the setting's name.
struct CommonTemplate {
    std::string key;
    std::string value;

    // This build's target prefix: every look-up is "Google:" + NAME.
    static constexpr const char* kTarget = "Google:";

    // Fills ConfigDataTemplate<CommonTemplate> when needed: the Chinese row set while the
    // current language is "Chinese", the other set otherwise.
    static void InitData();
    // The value of "Google:" + name, "" when there is no such row.
    static std::string setting(const std::string& name);
};
