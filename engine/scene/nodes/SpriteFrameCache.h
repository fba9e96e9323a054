#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/nodes/SpriteFrame.h"

namespace engine {

class PlistValue;

// Sprite frames by name, mostly loaded from property-list atlases (formats 0 to 3):
//   0  per frame x, y, width, height, offsetX, offsetY, originalWidth, originalHeight;
//   1  frame "{{x,y},{w,h}}", offset "{x,y}", sourceSize "{w,h}";
//   2  as 1, plus rotated and sourceColorRect;
//   3  textureRect, textureRotated, spriteOffset, spriteSize, spriteSourceSize,
//      spriteColorRect, aliases (extra names for the same frame).
// The picture is metadata.textureFileName (relative to the plist's folder) or, without it,
// the plist's own name ending in ".png". A frame that lacks a required key or has a
// non-numeric value is skipped; the rest of the file still loads (one log line per file).
// Frames are retained by the cache and handed out borrowed. Main thread only.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // False with one log line when the plist or its picture cannot be loaded. Loading a file
    // again replaces its frames.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // From the plist text itself (no file).
    bool addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    size_t getSpriteFrameCount() const { return _frames.size(); }

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    // Frames nothing but the cache retains.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;

    std::string fullPathOf(const std::string& plist) const;
    bool readPlist(const std::string& fullPath, PlistValue* outRoot) const;
    // Adds the frames of `root` on `texture`; the names go to `outNames`. False when the
    // plist has no frames dictionary.
    bool addFrames(const PlistValue& root, Texture2D* texture, const std::string& source,
                   std::vector<std::string>* outNames);
    void forgetFile(const std::string& fullPath);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    std::unordered_map<std::string, std::vector<std::string>> _namesByFile;
};

}  // namespace engine
