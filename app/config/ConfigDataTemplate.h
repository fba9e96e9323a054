#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/config/ConfigLanguageSetting.h"

// A keyed table of rows of type T compiled into the program, filled lazily and filled again
// on the first use after the current language changed. One set of members per row type.
//
// T supplies `std::string key` and `static void InitData()`, which calls beginFill() and,
// when that answers true, insert()s its rows in table order. Row pointers handed out stay
// valid until the next refill. Main loop only; the tables take no locks.
template <class T>
class ConfigDataTemplate {
public:
    // Byte order of the keys (upper-case letters before lower-case ones).
    static inline std::map<std::string, std::unique_ptr<T>> mapdata;
    // The result buffer of Lis(), reused by every call.
    static inline std::vector<T*> arr;
    static inline bool isInstance = false;
    static inline std::string lastLoadLanguage;

    // The row of `key`, or nullptr.
    static T* Tem(std::string key) {
        T::InitData();
        auto found = mapdata.find(key);
        return found == mapdata.end() ? nullptr : found->second.get();
    }

    static bool has(const std::string& key) {
        T::InitData();
        return mapdata.count(key) != 0;
    }

    // Every row whose key belongs to `group` ("Common" and "Common:" alike select the keys
    // that begin "Common:"), in key order. "" selects nothing.
    static std::vector<T*>& Lis(std::string group) {
        T::InitData();
        if (group.empty() || group.back() != ':') group += ':';
        arr.clear();
        for (auto& [key, row] : mapdata) {
            std::string withColon = key + ":";
            if (withColon.compare(0, group.size(), group) == 0) arr.push_back(row.get());
        }
        return arr;
    }

    // True when the table must be (re)filled now: the language changed since the last fill or
    // it was never filled. Empties the table and marks it filled for the current language.
    static bool beginFill() {
        std::string language = ConfigLanguageSetting::instance()->getCurLanguageName();
        if (language != lastLoadLanguage) isInstance = false;
        if (isInstance) return false;
        mapdata.clear();
        arr.clear();
        lastLoadLanguage = language;
        isInstance = true;
        return true;
    }

    // The first row of a key stays; a later one with the same key is dropped.
    static void insert(std::unique_ptr<T> row) {
        std::string key = row->key;
        mapdata.emplace(std::move(key), std::move(row));
    }
};
