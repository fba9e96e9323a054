// infoDialog/infoDialog.json: the information dialog for parents, written in the first layout
// generation ("widgetTree", "classname", lower-case "options", key-frame "actionlist"), so the
// running game reads a file of each generation.
#include "Json.h"
#include "PackPaths.h"
#include "Tasks.h"

namespace assetgen {

namespace {

// Keys shared by the widgets of this dialog, with the anchor in the middle so that x and y place a
// widget's centre. Some callers set a key again afterwards (button its tag, the root panel
// ignoreSize), so the later set has to replace the default.
Json options(const char* classname, const std::string& name, double x, double y) {
    Json o = Json::object();
    o.set("classname", classname);
    o.set("name", name);
    o.set("x", x);
    o.set("y", y);
    o.set("anchorPointX", 0.5);
    o.set("anchorPointY", 0.5);
    o.set("scaleX", 1.0);
    o.set("scaleY", 1.0);
    o.set("rotation", 0.0);
    o.set("visible", true);
    o.set("ZOrder", 0);
    o.set("tag", 0);
    o.set("ignoreSize", true);
    return o;
}

// Wraps options into a tree node. The class name is stored here as well as inside the options, so
// callers pass the same one to both. A leaf still gets a "children" key, holding an empty array.
Json node(const char* classname, Json opts, Json children = Json::array()) {
    Json n = Json::object();
    n.set("classname", classname);
    n.set("name", Json());
    n.set("options", std::move(opts));
    n.set("children", std::move(children));
    return n;
}

Json pathData(const std::string& path) {
    Json d = Json::object();
    d.set("path", path);
    d.set("resourceType", 0);
    return d;
}

// The three states share one picture, so the press itself brings no change of image.
Json button(const std::string& name, const std::string& file, double x, double y, int tag) {
    Json o = options("Button", name, x, y);
    o.set("tag", tag);
    o.set("normalData", pathData(file));
    o.set("pressedData", pathData(file));
    o.set("disabledData", pathData(file));
    return node("Button", std::move(o));
}

Json label(const std::string& name, const std::string& text, double size, double x, double y, int areaW, int areaH) {
    Json o = options("Label", name, x, y);
    o.set("text", text);
    o.set("fontName", kTrueTypeFont);
    o.set("fontSize", size);
    o.set("colorR", 122);
    o.set("colorG", 74);
    o.set("colorB", 92);
    o.set("areaWidth", areaW);
    o.set("areaHeight", areaH);
    o.set("hAlignment", 1);
    o.set("vAlignment", 1);
    return node("Label", std::move(o));
}

// One key frame. The tracks below fill it by position: {0, 0, -60, 0.6, 0.6, 0, 0, 23} is frame 0
// at (0, -60), 60% scale, no rotation, opacity 0, tween 23. Reordering the fields would silently
// change each animation.
struct Key {
    int frame;
    double x, y, sx, sy, rotation;
    int opacity, tween;
};

// The track name repeats the name of the widget it moves, such as "card" or "likeUs"; renaming the
// widget means renaming the track.
Json track(const std::string& name, int tag, const std::vector<Key>& keys) {
    Json frames = Json::array();
    for (const Key& k : keys) {
        Json f = Json::object();
        f.set("frameid", k.frame);
        f.set("positionx", k.x);
        f.set("positiony", k.y);
        f.set("scalex", k.sx);
        f.set("scaley", k.sy);
        f.set("rotation", k.rotation);
        f.set("opacity", k.opacity);
        f.set("tweenType", k.tween);
        frames.push(std::move(f));
    }
    Json t = Json::object();
    t.set("name", name);
    t.set("ActionTag", tag);
    t.set("actionframelist", std::move(frames));
    return t;
}

// Frame ids count in steps of unittime, 0.1, so frame 4 of "show" falls at 0.4 and frame 10 of
// "beat" at 1.0.
Json animation(const std::string& name, bool loop, std::vector<Json> tracks) {
    Json a = Json::object();
    a.set("classname", Json());
    a.set("name", name);
    a.set("loop", loop);
    a.set("unittime", 0.1);
    Json list = Json::array();
    for (Json& t : tracks) list.push(std::move(t));
    a.set("actionnodelist", std::move(list));
    return a;
}

// Builds the tree from the inside out, because each child list is moved into its parent: the
// card's children first, then the card, then the root panel. Child positions count from the middle
// of the card, with the title at y 290 and the thanks line at -292.
std::string infoDialog() {
    Json cardChildren = Json::array();
    cardChildren.push(label("title", "给家长的话", 44, 0, 290, 0, 0));
    cardChildren.push(label("message", "这是一款给小朋友的宠物美容游戏。\n洗澡、修毛、换新衣，\n和狗狗一起玩吧！", 28,
                            0, 90, 480, 220));
    cardChildren.push(button("close", "infoDialog/close.png", 262, 322, 3103));
    cardChildren.push(button("likeUs", "infoDialog/likeUs.png", -170, -170, 0));
    cardChildren.push(button("contactUs", "infoDialog/contactUs.png", 0, -170, 0));
    cardChildren.push(button("rateUs", "infoDialog/rateUs.png", 170, -170, 0));
    {
        // Built by hand because label() writes a TrueType font name and a text area, while this
        // widget names a bitmap font file.
        Json o = options("LabelBMFont", "thanks", 0, -292);
        o.set("fileNameData", pathData(kBitmapFont));
        o.set("text", "THANK YOU!");
        cardChildren.push(node("LabelBMFont", std::move(o)));
    }
    Json cardOptions = options("ImageView", "card", 0, 0);
    cardOptions.set("fileNameData", pathData("infoDialog/card.png"));
    Json rootChildren = Json::array();
    rootChildren.push(node("ImageView", std::move(cardOptions), std::move(cardChildren)));

    Json rootOptions = options("Panel", "infoDialog", 0, 0);
    rootOptions.set("width", 768);
    rootOptions.set("height", 1363);
    // Undoes the default from options(), so that the width and height set above count.
    rootOptions.set("ignoreSize", false);
    rootOptions.set("clipAble", false);

    Json actions = Json::array();
    // The card pops in with a back-out ease (tween type 23); the heart and the star keep beating.
    actions.push(
        animation("show", false, {track("card", 101, {{0, 0, -60, 0.6, 0.6, 0, 0, 23}, {4, 0, 0, 1, 1, 0, 255, 0}})}));
    // Keys hold full positions, not offsets, so they repeat the (-170, -170) and (170, -170) of
    // the two buttons above; moving a button means changing its keys too. The first and last keys
    // show the same pose, so the loop has no jump.
    actions.push(animation(
        "beat", true,
        {track("likeUs", 102,
               {{0, -170, -170, 1, 1, 0, 255, 2},
                {5, -170, -170, 1.12, 1.12, 0, 255, 2},
                {10, -170, -170, 1, 1, 0, 255, 0}}),
         track(
             "rateUs", 103,
             {{0, 170, -170, 1, 1, 0, 255, 3}, {5, 170, -170, 1, 1, 10, 255, 3}, {10, 170, -170, 1, 1, 0, 255, 0}})}));
    Json anim = Json::object();
    anim.set("classname", Json());
    anim.set("name", "AnimationManager");
    anim.set("actionlist", std::move(actions));

    Json file = Json::object();
    file.set("classname", Json());
    file.set("name", Json());
    file.set("version", "1.6.0.0");
    file.set("designWidth", 768);
    file.set("designHeight", 1363);
    file.set("dataScale", 1);
    file.set("textures", Json::array());
    file.set("texturesPng", Json::array());
    file.set("widgetTree", node("Panel", std::move(rootOptions), std::move(rootChildren)));
    file.set("animation", std::move(anim));
    return file.dump(true);
}

}  // namespace

void addInfoDialogTasks(Tasks& tasks) {
    // The lambda captures nothing and builds the JSON only when the task runs, so it doesn't
    // depend on this call's locals.
    tasks.push_back(
        {"info dialog", 0.1, false, [](Pack& pack) { pack.writeText("infoDialog/infoDialog.json", infoDialog()); }});
}

}  // namespace assetgen
