/*
 * Layouts are built as a tree of nodes and then written out as JSON text. A factory starts a node
 * with the keys of its kind, the chained setters change or add keys, and add() hangs a finished
 * child under its parent. layoutFile() then walks the tree through toJson(), which numbers the
 * nodes, and wraps the result together with the animation data. Timelines are built apart from the
 * tree and find their node by number alone, so an animated node needs actionTag() with the same
 * tag that timeline() gets.
 */
#include "Layout2x.h"

namespace assetgen {

namespace {

// Serves for sizes as well as positions, so a width ends up under "X" and a height under "Y".
Json point(double x, double y) {
    Json j = Json::object();
    j.set("X", x);
    j.set("Y", y);
    return j;
}

// Anchors and the gradient's direction use these keys too, not just scales.
Json scaleObject(double x, double y) {
    Json j = Json::object();
    j.set("ScaleX", x);
    j.set("ScaleY", y);
    return j;
}

Json fileRef(const std::string& path) {
    Json j = Json::object();
    j.set("Type", "Normal");
    j.set("Path", path);
    j.set("Plist", "");
    return j;
}

// "A" is fixed at 255; transparency goes through "Alpha" for a node or "BackColorAlpha" for a
// layer's background.
Json colorObject(int r, int g, int b) {
    Json j = Json::object();
    j.set("A", 255);
    j.set("R", r);
    j.set("G", g);
    j.set("B", b);
    return j;
}

}  // namespace

// The defaults put a node's lower left corner at its position. Factories call set() again on some
// of these keys and rely on the later value replacing the default.
LayoutNode::LayoutNode(const std::string& ctype, const std::string& name) : _name(name) {
    _json = Json::object();
    _json.set("Name", name);
    _json.set("ctype", ctype);
    _json.set("AnchorPoint", scaleObject(0, 0));
    _json.set("Position", point(0, 0));
    _json.set("Scale", scaleObject(1, 1));
    _json.set("CColor", colorObject(255, 255, 255));
}

LayoutNode LayoutNode::root(const std::string& name, double w, double h) {
    LayoutNode n("LayerObjectData", name);
    n._json.set("Size", point(w, h));
    return n;
}

// Starts without a background: "ComboBoxIndex" 0 stays until solid() makes it 1 or gradient()
// makes it 2. The anchor remains (0, 0), so x and y give the lower left corner, unlike sprites and
// buttons, which are placed by their centre.
LayoutNode LayoutNode::layer(const std::string& name, double w, double h, double x, double y) {
    LayoutNode n("PanelObjectData", name);
    n._json.set("Position", point(x, y));
    n._json.set("Size", point(w, h));
    n._json.set("ClipAble", false);
    n._json.set("ComboBoxIndex", 0);
    return n;
}

LayoutNode LayoutNode::sprite(const std::string& name, const std::string& file, double x, double y) {
    LayoutNode n("SpriteObjectData", name);
    n._json.set("AnchorPoint", scaleObject(0.5, 0.5));
    n._json.set("Position", point(x, y));
    n._json.set("FileData", fileRef(file));
    Json blend = Json::object();
    blend.set("Src", 1);
    blend.set("Dst", 771);
    n._json.set("BlendFunc", blend);
    return n;
}

LayoutNode LayoutNode::button(const std::string& name, const std::string& normal, const std::string& pressed, double x,
                              double y) {
    LayoutNode n("ButtonObjectData", name);
    n._json.set("AnchorPoint", scaleObject(0.5, 0.5));
    n._json.set("Position", point(x, y));
    n._json.set("NormalFileData", fileRef(normal));
    // With no pressed picture the normal one is used again, as the category buttons in barPage()
    // do.
    n._json.set("PressedFileData", fileRef(pressed.empty() ? normal : pressed));
    n._json.set("DisabledFileData", fileRef(normal));
    n._json.set("DisplayState", true);
    return n;
}

LayoutNode LayoutNode::skeleton(const std::string& name, const std::string& jsonFile, const std::string& skin,
                                const std::string& animation, double x, double y, double s) {
    LayoutNode n("KSSpineObjectData", name);
    n._json.set("AnchorPoint", scaleObject(0.5, 0.5));
    n._json.set("Position", point(x, y));
    n._json.set("Scale", scaleObject(s, s));
    n._json.set("JsonFile", fileRef(jsonFile));
    // Without a skin the key is left out altogether rather than written empty.
    if (!skin.empty()) n._json.set("Skin", skin);
    // Naming an animation is what makes the skeleton start by itself. Without one "AutoPlay" is
    // false and no "Animation" key is written, though "Loop" still is.
    n._json.set("AutoPlay", !animation.empty());
    if (!animation.empty()) n._json.set("Animation", animation);
    n._json.set("Loop", true);
    return n;
}

LayoutNode LayoutNode::scroll(const std::string& name, double w, double h, double x, double y, bool vertical) {
    LayoutNode n("ScrollViewObjectData", name);
    n._json.set("Position", point(x, y));
    n._json.set("Size", point(w, h));
    n._json.set("ScrollDirectionType", vertical ? "Vertical" : "Horizontal");
    n._json.set("ClipAble", true);
    n._json.set("ComboBoxIndex", 0);
    return n;
}

LayoutNode LayoutNode::text(const std::string& name, const std::string& text, const std::string& font, int size,
                            double x, double y) {
    LayoutNode n("TextObjectData", name);
    n._json.set("AnchorPoint", scaleObject(0.5, 0.5));
    n._json.set("Position", point(x, y));
    n._json.set("FontSize", size);
    n._json.set("LabelText", text);
    n._json.set("FontResource", fileRef(font));
    n._json.set("HorizontalAlignmentType", "HT_Center");
    n._json.set("VerticalAlignmentType", "VT_Center");
    return n;
}

LayoutNode LayoutNode::bitmapText(const std::string& name, const std::string& fnt, const std::string& text, double x,
                                  double y) {
    LayoutNode n("TextBMFontObjectData", name);
    n._json.set("AnchorPoint", scaleObject(0.5, 0.5));
    n._json.set("Position", point(x, y));
    n._json.set("LabelBMFontFile_CNB", fileRef(fnt));
    n._json.set("LabelText", text);
    return n;
}

// Keeps the (0, 0) anchor of the constructor, unlike the other kinds that take a file.
LayoutNode LayoutNode::particle(const std::string& name, const std::string& file, double x, double y) {
    LayoutNode n("ParticleObjectData", name);
    n._json.set("Position", point(x, y));
    n._json.set("FileData", fileRef(file));
    Json blend = Json::object();
    blend.set("Src", 770);
    blend.set("Dst", 1);
    n._json.set("BlendFunc", blend);
    return n;
}

LayoutNode& LayoutNode::anchor(double x, double y) {
    _json.set("AnchorPoint", scaleObject(x, y));
    return *this;
}
LayoutNode& LayoutNode::scale(double x, double y) {
    _json.set("Scale", scaleObject(x, y));
    return *this;
}
// Both skews get the same angle as the rotation, which turns the node without slanting it;
// changing just one of them would shear it.
LayoutNode& LayoutNode::rotation(double d) {
    _json.set("Rotation", d);
    _json.set("RotationSkewX", d);
    _json.set("RotationSkewY", d);
    return *this;
}
LayoutNode& LayoutNode::visible(bool v) {
    _json.set("VisibleForFrame", v);
    return *this;
}
LayoutNode& LayoutNode::alpha(int a) {
    _json.set("Alpha", a);
    return *this;
}
LayoutNode& LayoutNode::color(int r, int g, int b) {
    _json.set("CColor", colorObject(r, g, b));
    return *this;
}
// Kept outside the JSON until toJson(), where 0 means "number me automatically". Fixed tags should
// stay below 1000, where layoutFile() starts counting, or two nodes could share one.
LayoutNode& LayoutNode::actionTag(int tag) {
    _actionTag = tag;
    return *this;
}
// The alpha here applies to the background colour; alpha() sets the separate key for the node
// itself.
LayoutNode& LayoutNode::solid(int r, int g, int b, int a) {
    _json.set("ComboBoxIndex", 1);
    _json.set("SingleColor", colorObject(r, g, b));
    _json.set("BackColorAlpha", a);
    return *this;
}
LayoutNode& LayoutNode::gradient(int r1, int g1, int b1, int r2, int g2, int b2) {
    _json.set("ComboBoxIndex", 2);
    _json.set("FirstColor", colorObject(r1, g1, b1));
    _json.set("EndColor", colorObject(r2, g2, b2));
    _json.set("BackColorAlpha", 255);
    _json.set("ColorVector", scaleObject(0, 1));
    return *this;
}
LayoutNode& LayoutNode::clip(bool on) {
    _json.set("ClipAble", on);
    return *this;
}
// The child is taken by value, so passing a named node stores a copy. Changes made to that
// variable afterwards don't reach the tree; fill a node completely before adding it.
LayoutNode& LayoutNode::add(LayoutNode child) {
    _children.push_back(std::move(child));
    return *this;
}

// Works on a copy of the node's JSON, parent before children. The counter is shared by reference
// through the recursion and moves on just for nodes without a fixed tag: in loading() the root
// gets 1000, the background 1001, the puppy and paws keep 101 to 104, and the text gets 1002.
Json LayoutNode::toJson(int& nextTag) const {
    Json j = _json;
    // Like the editor, every node carries an action tag; animated nodes get the fixed one
    // their timelines name.
    j.set("ActionTag", _actionTag ? _actionTag : nextTag++);
    if (!_children.empty()) {
        Json children = Json::array();
        for (const LayoutNode& c : _children) children.push(c.toJson(nextTag));
        j.set("Children", std::move(children));
    }
    return j;
}

// Frames are written in the order given, without sorting or checking, so the caller passes them by
// rising index.
Json timeline(int tag, const std::string& property, const std::vector<Frame>& frames) {
    Json t = Json::object();
    t.set("ActionTag", tag);
    t.set("Property", property);
    Json list = Json::array();
    for (const Frame& f : frames) {
        Json k = Json::object();
        k.set("FrameIndex", f.index);
        k.set("Tween", true);
        // The choice hangs on the exact property name: "Alpha" reads the frame's value and ignores
        // x and y, anything else does the reverse.
        if (property == "Alpha") {
            k.set("Value", f.value);
        } else {
            k.set("X", f.x);
            k.set("Y", f.y);
        }
        Json easing = Json::object();
        easing.set("Type", 0);
        k.set("EasingData", easing);
        list.push(std::move(k));
    }
    t.set("Frames", std::move(list));
    return t;
}

// Pass a default Json() for either list when there is nothing to animate; a null becomes an empty
// array, so both keys are present in the file as arrays.
std::string layoutFile(const std::string& name, const LayoutNode& root, int duration, Json timelines,
                       Json animationList) {
    int nextTag = 1000;
    Json animation = Json::object();
    animation.set("Duration", duration);
    animation.set("Speed", 1.0);
    animation.set("Timelines", timelines.kind() == Json::Kind::Null ? Json::array() : std::move(timelines));
    Json inner = Json::object();
    inner.set("Animation", std::move(animation));
    inner.set("AnimationList", animationList.kind() == Json::Kind::Null ? Json::array() : std::move(animationList));
    // Counting restarts at 1000 for each file, so automatic tags are unique within one layout but
    // not across layouts.
    inner.set("ObjectData", root.toJson(nextTag));
    Json content = Json::object();
    content.set("Content", std::move(inner));
    Json file = Json::object();
    file.set("ID", "tamvo-" + name);
    file.set("Version", "2.3.3.0");
    file.set("Name", name);
    file.set("Content", std::move(content));
    file.set("Type", "Layer");
    return file.dump(true);
}

}  // namespace assetgen
