#pragma once

#include <map>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// The stored settings: a small key → value store kept in "UserDefault.xml" in the writable
// folder.
//
// Setters change memory only; flush() makes the changes durable. A flush writes the whole
// store to a temporary file of its own beside the real one, syncs it, renames it over the old
// file and syncs the folder, so whatever moment the process dies at, the file on disk holds
// either the previous or the new content, never a mix. Flushes of several processes take
// turns on a lock file beside it ("UserDefault.xml.lock", flock); the last one wins whole.
// Temporary files left by a process that died mid-flush are removed when the store is read.
//
// A file that does not parse is reported (one log line) and the entries read whole before the
// fault are kept; the next flush first saves the broken file's bytes beside it as
// "UserDefault.xml.broken" (or "…broken-2", "…broken-3", … when that exists) and then writes
// the store. A settings path that is a folder is reported and nothing can be saved; a file
// that exists but cannot be read is reported and never replaced.
//
// Getters return the given default when the key is missing or its stored text does not read
// as the requested type. Values are kept as text, so a value set with one type can be read
// with another where the text allows it.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Flushes pending changes and drops the instance; the next getInstance() reads the file
    // again (from the writable folder in effect at that time).
    static void destroyInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);

    // Writes pending changes durably; true when the file on disk now matches memory.
    bool flush();

    const std::string& getFilePath() const { return _filePath; }

    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

private:
    explicit UserDefault(std::string filePath);
    ~UserDefault();

    void load();
    bool keepBrokenFile();
    void set(const std::string& key, std::string value);
    bool find(const std::string& key, std::string* outValue);

    std::mutex _mutex;
    std::string _filePath;
    std::map<std::string, std::string> _values;
    bool _dirty = false;
    // The bytes of a file that did not parse, and which file they were (device, inode), until
    // the first flush has saved them beside the store.
    std::vector<uint8_t> _brokenBytes;
    bool _brokenPending = false;
    // The file exists but could not be read: it is never replaced.
    bool _unreadable = false;
    uint64_t _brokenDevice = 0;
    uint64_t _brokenInode = 0;
};

}  // namespace engine
