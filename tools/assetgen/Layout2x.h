#pragma once

#include <string>
#include <vector>

#include "Json.h"

namespace assetgen {

// One node of a layout file of the second generation ("Content"/"Content"/"ObjectData",
// kinds by "ctype", capitalised keys). Positions are in the parent's space, y up.
class LayoutNode {
public:
    // The layout's own root: a layer of the design size.
    static LayoutNode root(const std::string& name, double w = 768, double h = 1363);
    static LayoutNode layer(const std::string& name, double w, double h, double x = 0, double y = 0);
    static LayoutNode sprite(const std::string& name, const std::string& file, double x, double y);
    static LayoutNode button(const std::string& name, const std::string& normal, const std::string& pressed, double x,
                             double y);
    static LayoutNode skeleton(const std::string& name, const std::string& jsonFile, const std::string& skin,
                               const std::string& animation, double x, double y, double scale);
    static LayoutNode scroll(const std::string& name, double w, double h, double x, double y, bool vertical);
    static LayoutNode text(const std::string& name, const std::string& text, const std::string& font, int size,
                           double x, double y);
    static LayoutNode bitmapText(const std::string& name, const std::string& fnt, const std::string& text, double x,
                                 double y);
    static LayoutNode particle(const std::string& name, const std::string& file, double x, double y);

    LayoutNode& anchor(double x, double y);
    LayoutNode& scale(double s) { return scale(s, s); }
    LayoutNode& scale(double x, double y);
    LayoutNode& rotation(double degrees);
    LayoutNode& visible(bool v);
    LayoutNode& alpha(int a);
    LayoutNode& color(int r, int g, int b);
    LayoutNode& actionTag(int tag);
    // Layers: a single-colour or gradient background.
    LayoutNode& solid(int r, int g, int b, int alpha);
    LayoutNode& gradient(int r1, int g1, int b1, int r2, int g2, int b2);
    LayoutNode& clip(bool on);
    LayoutNode& add(LayoutNode child);

    const std::string& name() const { return _name; }
    Json toJson(int& nextTag) const;

private:
    LayoutNode(const std::string& ctype, const std::string& name);
    std::string _name;
    Json _json;
    std::vector<LayoutNode> _children;
    int _actionTag = 0;
};

// One key frame of a timeline.
struct Frame {
    int index;
    double x = 0, y = 0;  // Position, Scale, RotationSkew
    int value = 255;      // Alpha
};

// A whole 2.x layout file. `timelines` is the "Animation" block's list (may be empty).
std::string layoutFile(const std::string& name, const LayoutNode& root, int duration, Json timelines,
                       Json animationList);
// A timeline of `property` ("Position", "Scale", "RotationSkew", "Alpha") for the node whose
// action tag is `tag`.
Json timeline(int tag, const std::string& property, const std::vector<Frame>& frames);

}  // namespace assetgen
