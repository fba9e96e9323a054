#pragma once

// Internal to the skeleton JSON reader: shared by its two source files.

#include <rapidjson/document.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/spine/SkeletonData.h"

namespace engine::spine {

class AttachmentLoader;
class Animation;
class CurveTimeline;
class Skin;

namespace json {

using Value = rapidjson::Value;

const Value* member(const Value& object, const char* key);
float toFloat(double value);
int toInt(double value);
float getFloat(const Value& object, const char* key, float fallback);
int getInt(const Value& object, const char* key, int fallback);
bool getBool(const Value& object, const char* key, bool fallback);
std::string getString(const Value& object, const char* key, const std::string& fallback);
// False when the member is there but not an array of numbers; an absent member gives true
// and an empty vector.
bool getFloats(const Value& object, const char* key, float scale, std::vector<float>* out);
// "rrggbbaa" (or "rrggbb"); false when the text is not hexadecimal of that length.
bool parseColor(const Value& value, float* outRgba4);

// The reading of one file.
struct Reader {
    AttachmentLoader* loader = nullptr;
    float scale = 1.0f;
    SkeletonData* data = nullptr;
    std::string error;
    std::unordered_map<std::string, int> boneIndex, slotIndex, ikIndex;
    // What the file holds that is not shown, in reading order (for the later-generation warning).
    std::vector<std::string> skipped;

    bool fail(std::string message);
    void skip(const std::string& what);

    bool readSkeleton(const Value& root);
    // Refuses a generation whose shapes this reader would misread; notes what a 3.x file uses
    // that 2.x has no place for.
    bool checkGeneration(const Value& root);
    bool readBones(const Value& bones);
    bool readIk(const Value& ik);
    bool readSlots(const Value& slots);
    void readSkins(const Value& skins);
    void readSkin(const std::string& name, const Value& attachments);
    void readAttachment(Skin& skin, int slotIndex, const std::string& key, const Value& map);
    void readEvents(const Value& events);
    void readAnimations(const Value& animations);
    std::unique_ptr<Animation> readAnimation(const std::string& name, const Value& map);
    void readCurve(CurveTimeline& timeline, int frame, const Value& key);

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
};

}  // namespace json
}  // namespace engine::spine
