#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Json.h"

namespace assetgen {

// Builds a skeleton file in the 2.x JSON format: bones, slots, skins with region, mesh and
// bounding-box attachments, events and animations. Bone positions are given in world
// coordinates of the setup pose (no setup rotations), the builder stores them parent-relative.
class SpineSkeleton {
public:
    SpineSkeleton(const std::string& name, double width, double height);

    void bone(const std::string& name, const std::string& parent, double worldX, double worldY);
    double boneX(const std::string& name) const;
    double boneY(const std::string& name) const;
    void slot(const std::string& name, const std::string& bone, const std::string& attachment = "",
              const std::string& color = "");
    // Attachments, placed by their centre in world coordinates.
    void region(const std::string& skin, const std::string& slot, const std::string& attachment,
                const std::string& path, double cx, double cy, double w, double h);
    void mesh(const std::string& skin, const std::string& slot, const std::string& attachment, const std::string& path,
              double cx, double cy, double w, double h);
    void boundingBox(const std::string& skin, const std::string& slot, const std::string& attachment,
                     const std::vector<double>& worldXY);
    void event(const std::string& name);

    // Animation keys. Every key eases in and out towards the next one unless `stepped`.
    struct Key2 {
        double t, x, y;
    };
    struct Key1 {
        double t, v;
    };
    void rotate(const std::string& anim, const std::string& bone, const std::vector<Key1>& keys);
    void translate(const std::string& anim, const std::string& bone, const std::vector<Key2>& keys);
    void scale(const std::string& anim, const std::string& bone, const std::vector<Key2>& keys);
    // Attachment keys: an empty name hides the slot.
    void attachment(const std::string& anim, const std::string& slot,
                    const std::vector<std::pair<double, std::string>>& keys);
    // Colour keys as "rrggbbaa".
    void color(const std::string& anim, const std::string& slot,
               const std::vector<std::pair<double, std::string>>& keys);
    void events(const std::string& anim, const std::vector<std::pair<double, std::string>>& keys);
    // Makes sure the animation exists even without timelines of its own.
    void animation(const std::string& anim);

    std::string dump() const;

private:
    struct BonePos {
        std::string name;
        double x, y;
    };
    Json& skinSlot(const std::string& skin, const std::string& slot);
    Json& timelines(const std::string& anim, const char* group, const std::string& target);
    const BonePos* find(const std::string& name) const;

    Json _root;
    std::vector<BonePos> _bones;
    std::vector<std::pair<std::string, std::string>> _slotBones;
};

// "rrggbbaa" from 0..255 channels.
std::string spineColor(int r, int g, int b, int a);

}  // namespace assetgen
