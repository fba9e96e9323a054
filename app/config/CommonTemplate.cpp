/*
 * Serves the store-dependent settings. One of two constant row sets, chosen by language, is copied
 * into the shared table, and look-ups read that table under the build's target prefix. Both sets
 * carry the same keys, so a caller need not know the language. Rows of all three targets are
 * loaded, but setting() reaches just those of this build's target.
 */
#include "app/config/CommonTemplate.h"

#include <memory>

#include "app/config/ConfigDataTemplate.h"

namespace {

// Plain pointers to literals, so both row sets can be compile-time constants; strings are made
// when a row is inserted.
struct CommonRow {
    const char* key;
    const char* value;
};

// The settings are this project's own placeholders (example domains, an example store id);
// a release build puts its store identity here.
constexpr CommonRow kChineseRows[] = {
    {"iOS:THIS_APP_ID", "100000001"},
    {"iOS:THIS_APP_STORE_URL", "https://store.example.com/cn/tamvo"},
    {"iOS:THIS_APP_STORE_URL_LONG", "https://store.example.com/cn/app/tamvo-pet-salon/id100000001"},
    {"iOS:EMAIL_FEEDBACK", "feedback@tamvo.example.com|Tamvo 宠物美容 反馈 V"},
    {"iOS:EMAIL_SHARE",
     "|来看看我的宠物!|<html><body><p>我在 Tamvo 宠物美容里打扮了我的宠物。</p>"
     "<p><a href=\"%s\">下载游戏</a></p></body></html>|"},
    {"Amazon:THIS_APP_ID", "com.example.tamvo.petsalon"},
    {"Amazon:THIS_APP_STORE_URL", "https://apps.example.com/amazon/tamvo"},
    {"Amazon:THIS_APP_STORE_URL_LONG", "https://apps.example.com/amazon/details/com.example.tamvo.petsalon"},
    {"Amazon:EMAIL_FEEDBACK", "feedback@tamvo.example.com|Tamvo 宠物美容 反馈 V"},
    {"Amazon:EMAIL_SHARE", "|来看看我的宠物!|我在 Tamvo 宠物美容里打扮了我的宠物,快来试试: %s|"},
    {"Google:THIS_APP_ID", "com.example.tamvo.petsalon"},
    {"Google:THIS_APP_STORE_URL", "https://apps.example.com/tamvo"},
    {"Google:THIS_APP_STORE_URL_LONG", "https://apps.example.com/details?id=com.example.tamvo.petsalon"},
    {"Google:EMAIL_FEEDBACK", "feedback@tamvo.example.com|Tamvo 宠物美容 反馈 V"},
    {"Google:EMAIL_SHARE", "|来看看我的宠物!|我在 Tamvo 宠物美容里打扮了我的宠物,快来试试: %s|"},
};

// Keep the keys equal to those of the Chinese set. A key present in one set alone would read as an
// empty string in the other language.
constexpr CommonRow kOtherRows[] = {
    {"iOS:THIS_APP_ID", "100000002"},
    {"iOS:THIS_APP_STORE_URL", "https://store.example.com/tamvo"},
    {"iOS:THIS_APP_STORE_URL_LONG", "https://store.example.com/app/tamvo-pet-salon/id100000002"},
    {"iOS:EMAIL_FEEDBACK", "feedback@tamvo.example.com|Tamvo Pet Salon feedback V"},
    {"iOS:EMAIL_SHARE",
     "|Look at my pet!|<html><body><p>I groomed and dressed my pet in Tamvo Pet Salon.</p>"
     "<p><a href=\"%s\">Get the game</a></p></body></html>|"},
    {"Amazon:THIS_APP_ID", "com.example.tamvo.petsalon"},
    {"Amazon:THIS_APP_STORE_URL", "https://apps.example.com/amazon/tamvo"},
    {"Amazon:THIS_APP_STORE_URL_LONG", "https://apps.example.com/amazon/details/com.example.tamvo.petsalon"},
    {"Amazon:EMAIL_FEEDBACK", "feedback@tamvo.example.com|Tamvo Pet Salon feedback V"},
    {"Amazon:EMAIL_SHARE", "|Look at my pet!|I groomed and dressed my pet in Tamvo Pet Salon. Try it: %s|"},
    {"Google:THIS_APP_ID", "com.example.tamvo.petsalon"},
    {"Google:THIS_APP_STORE_URL", "https://apps.example.com/tamvo"},
    {"Google:THIS_APP_STORE_URL_LONG", "https://apps.example.com/details?id=com.example.tamvo.petsalon"},
    {"Google:EMAIL_FEEDBACK", "feedback@tamvo.example.com|Tamvo Pet Salon feedback V"},
    {"Google:EMAIL_SHARE", "|Look at my pet!|I groomed and dressed my pet in Tamvo Pet Salon. Try it: %s|"},
};

// The array length is deduced, so either set can be passed without a count and an added row is
// picked up by itself.
template <size_t N>
void insertAll(const CommonRow (&rows)[N]) {
    for (const CommonRow& source : rows) {
        auto row = std::make_unique<CommonTemplate>();
        row->key = source.key;
        row->value = source.value;
        // Each row is its own heap object, and the move hands its ownership to the table.
        ConfigDataTemplate<CommonTemplate>::insert(std::move(row));
    }
}

}  // namespace

void CommonTemplate::InitData() {
    // When the table declines a refill, the rows already there stay untouched, so repeated calls
    // do not insert them twice.
    if (!ConfigDataTemplate<CommonTemplate>::beginFill()) return;
    // An exact text comparison: any other value, an empty one included, selects the second set.
    if (ConfigDataTemplate<CommonTemplate>::lastLoadLanguage == "Chinese") {
        insertAll(kChineseRows);
    } else {
        insertAll(kOtherRows);
    }
}

std::string CommonTemplate::setting(const std::string& name) {
    // The prefix is put before whatever is passed, so callers give the bare name. Passing
    // "iOS:THIS_APP_ID" would search for "Google:iOS:THIS_APP_ID" and yield an empty string.
    const CommonTemplate* row = ConfigDataTemplate<CommonTemplate>::Tem(std::string(kTarget) + name);
    // The value is returned as a copy, so the caller's string does not depend on the row staying
    // in the table.
    return row ? row->value : std::string();
}
