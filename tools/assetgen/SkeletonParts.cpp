/*
 * Draws each distinct region of a small skeleton into the atlas, attaches the parts to their
 * slots, and writes both under one name.
 */
#include "SkeletonParts.h"

namespace assetgen {

void addParts(AtlasBuilder& atlas, SpineSkeleton& sk, const std::vector<SkeletonPart>& parts) {
    std::vector<std::string> drawn;
    for (const SkeletonPart& p : parts) {
        bool known = false;
        // Parts may share a region: the first one's box and draw make the picture, later ones only
        // attach it.
        for (const std::string& r : drawn) known = known || r == p.region;
        if (!known) {
            PartPic pic(p.box);
            p.draw(pic.pic.cr);
            cairo_surface_flush(pic.pic.surface);
            atlas.add(p.region, pic.pic.surface);
            drawn.push_back(p.region);
        }
        // Zero keeps the box size on that axis: a 100 by 50 box with showW 200 shows at 200 by 50.
        double w = p.showW > 0 ? p.showW : p.box.w, h = p.showH > 0 ? p.showH : p.box.h;
        sk.region("default", p.slot, p.attachment, p.region, p.box.cx, p.box.cy, w, h);
    }
}

void writeSkeleton(Pack& pack, const std::string& dir, const std::string& name, const SpineSkeleton& sk,
                   AtlasBuilder& atlas) {
    // dir is joined as it is, so it must end with a slash.
    atlas.write(pack, dir, name + ".atlas");
    pack.writeText(dir + name + ".json", sk.dump());
}

}  // namespace assetgen
