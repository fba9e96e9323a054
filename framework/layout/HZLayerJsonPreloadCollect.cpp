// What a layout, atlas or skeleton task needs: the collections the preloader's workers run.
#include <string_view>

#include "engine/platform/FileUtils.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/layout/HZLayerJson2x.h"
#include "framework/layout/HZLayerJsonPreload.h"

using engine::JsonItem;

namespace {

// Both lookups use the free jsonGet helpers rather than member calls, since callers may pass an
// item they never checked, as collect1x does with options. An empty result means there is no path,
// and addImage and the other callers test for that.
std::string pathOf(const JsonItem* json, const char* key, const char* pathKey) {
    return engine::jsonGetString(engine::jsonGetItem(json, key), pathKey, "");
}

// Replaces the first match anywhere in the text, not just an ending; ui/hero.json with .json to
// .atlas gives ui/hero.atlas. Text without a match comes back unchanged.
std::string replaceFirst(std::string text, std::string_view from, std::string_view to) {
    if (const size_t at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// Paths already collected are turned away before the file lookup, so an image shared by many nodes
// is looked up on disk once. A path whose file is not found is dropped silently and is looked up
// again if it recurs.
void PreloadJsonResourceInfo::addImage(const std::string& path) {
    if (path.empty() || images.count(path)) return;
    if (engine::FileUtils::getInstance()->isFileExist(path)) images.insert(path);
}

void HZLayerJsonPreload::parseJson(PreloadJsonResourceInfo* info) {
    if (!info || !info->task) return;
    std::unique_ptr<engine::JsonDocument> json = HZLayerJson::readJsonFromFile(info->task->file);
    if (!json) return;
    const JsonItem* root = json->getRoot();
    if (HZLayerJson::isJson1x(root)) {
        const JsonItem* textures = root->getItem("textures");
        const JsonItem* pictures = root->getItem("texturesPng");
        const size_t count = engine::jsonGetSize(textures);
        // Two lists of equal, non-zero length mean the widgets' pictures are packed: 3 textures
        // with 3 texturesPng entries qualify, 3 with 2 do not. The packed pictures are then added
        // here and the tree is walked for skeletons only.
        const bool atlasMode = count > 0 && count == engine::jsonGetSize(pictures);
        if (atlasMode) {
            // The texturesPng names are relative to the layout file, so its folder goes in front;
            // paths found on widgets are used as they stand.
            const std::string folder = engine::FileUtils::getDirectoryPart(info->task->file);
            for (const JsonItem* picture = pictures->getChild(); picture; picture = picture->getNext())
                info->addImage(folder + picture->asString(""));
        }
        collect1x(root->getItem("widgetTree"), atlasMode, info);
    } else {
        const JsonItem* content = engine::jsonGetItem(root->getItem("Content"), "Content");
        collect2x(engine::jsonGetItem(content, "ObjectData"), info);
        // A timeline on the FileData property swaps textures while the animation plays. Its frames
        // can name images that no node in the tree shows, so they are gathered separately.
        const JsonItem* timelines = engine::jsonGetItem(engine::jsonGetItem(content, "Animation"), "Timelines");
        for (const JsonItem* timeline = timelines ? timelines->getChild() : nullptr; timeline; timeline = timeline->getNext()) {
            if (std::string_view(engine::jsonGetString(timeline, "Property", "")) != "FileData") continue;
            const JsonItem* frames = engine::jsonGetItem(timeline, "Frames");
            for (const JsonItem* frame = frames ? frames->getChild() : nullptr; frame; frame = frame->getNext())
                info->addImage(pathOf(frame, "TextureFile", "Path"));
        }
    }
}

// Records what this node needs, then recurses into its children. A break in the switch still
// reaches the children; only the early returns cut off a subtree.
void HZLayerJsonPreload::collect2x(const JsonItem* node, PreloadJsonResourceInfo* info) {
    if (!node || !node->isObject()) return;
    const int kind = HZLayerJson2x::getJsonNodeType(node);
    // A sprite or skeleton with either flag is skipped together with everything below it. Other
    // kinds are not tested for these flags.
    if ((kind == JsonNodeType::kSprite || kind == JsonNodeType::kSkeleton) &&
        (HZLayerJson::Json_getBool(node, "EditorOnly", false) || HZLayerJson::Json_getBool(node, "LayoutOnly", false)))
        return;
    switch (kind) {
    case JsonNodeType::kLayer:
    case JsonNodeType::kSprite:
    case JsonNodeType::kImageView:
        info->addImage(pathOf(node, "FileData", "Path"));
        break;
    case JsonNodeType::kButton:
        for (const char* key : {"NormalFileData", "PressedFileData", "DisabledFileData"})
            info->addImage(pathOf(node, key, "Path"));
        break;
    case JsonNodeType::kSkeleton: {
        const std::string skeleton = pathOf(node, "JsonFile", "Path");
        if (skeleton.empty()) break;
        // This format names only the skeleton file, so the atlas is taken to lie beside it under
        // the same name. The pair is recorded even if the atlas file does not exist; only the page
        // images depend on that.
        const std::string atlas = replaceFirst(skeleton, ".json", ".atlas");
        parseAtlasFile(atlas, info);
        info->skeletons.emplace(skeleton, atlas);
        break;
    }
    case JsonNodeType::kBMFontLabel: {
        const std::string font = pathOf(node, "LabelBMFontFile_CNB", "Path");
        if (!font.empty()) info->addImage(replaceFirst(font, ".fnt", ".png"));
        break;
    }
    case JsonNodeType::kLayerJson:
        // Nested layouts are only noted by path here, neither opened nor checked for existence.
        if (std::string nested = pathOf(node, "FileData", "Path"); !nested.empty()) info->nestedLayouts.insert(nested);
        break;
    default:
        break;
    }
    const JsonItem* children = node->getItem("Children");
    for (const JsonItem* child = children ? children->getChild() : nullptr; child; child = child->getNext())
        collect2x(child, info);
}

// The 1.x counterpart of collect2x, with skeletonsOnly handed down unchanged. When it is set,
// image, font and button widgets add nothing, but their children are still searched for skeletons.
void HZLayerJsonPreload::collect1x(const JsonItem* node, bool skeletonsOnly, PreloadJsonResourceInfo* info) {
    if (!node || !node->isObject()) return;
    const std::string_view kind = engine::jsonGetString(node, "classname", "");
    const JsonItem* options = node->getItem("options");
    if (kind == "KSSpineView") {
        collectSkeleton1x(options, info);
    } else if (!skeletonsOnly) {
        if (kind == "ImageView") {
            info->addImage(pathOf(options, "fileNameData", "path"));
        } else if (kind == "LabelBMFont") {
            const std::string font = pathOf(options, "fileNameData", "path");
            if (!font.empty()) info->addImage(replaceFirst(font, ".fnt", ".png"));
        } else if (kind == "Button") {
            for (const char* key : {"normalData", "pressedData", "disabledData"}) info->addImage(pathOf(options, key, "path"));
        }
    }
    const JsonItem* children = node->getItem("children");
    for (const JsonItem* child = children ? children->getChild() : nullptr; child; child = child->getNext())
        collect1x(child, skeletonsOnly, info);
}

// customProperty is a string that itself holds JSON text, so it is parsed a second time. Both file
// names must be present as strings, otherwise the skeleton is left out; unlike in 2.x, the atlas
// name is given and not derived.
void HZLayerJsonPreload::collectSkeleton1x(const JsonItem* options, PreloadJsonResourceInfo* info) {
    const JsonItem* property = engine::jsonGetItem(options, "customProperty");
    if (!property || !property->isString()) return;
    std::unique_ptr<engine::JsonDocument> custom = engine::JsonDocument::create(property->asStringView());
    if (!custom) return;
    const JsonItem* skeleton = custom->getRoot()->getItem("JsonFile");
    const JsonItem* atlas = custom->getRoot()->getItem("AtlasFile");
    if (!skeleton || !atlas || !skeleton->isString() || !atlas->isString()) return;
    parseAtlasFile(atlas->asString(""), info);
    info->skeletons.emplace(skeleton->asString(""), atlas->asString(""));
}

// Serves a task that names a skeleton directly: both paths come from the task and no JSON is read.
void HZLayerJsonPreload::parseSpineJson(PreloadJsonResourceInfo* info) {
    if (!info || !info->task) return;
    parseAtlasFile(info->task->atlasFile, info);
    info->skeletons.emplace(info->task->file, info->task->atlasFile);
}

// Finds the page images of an atlas by its layout: a non-empty line right after an empty one is
// taken as an image name, relative to the atlas folder. Other lines are ignored.
void HZLayerJsonPreload::parseAtlasFile(const std::string& atlasFile, PreloadJsonResourceInfo* info) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (atlasFile.empty() || !files->isFileExist(atlasFile)) return;
    const std::string text = files->getStringFromFile(atlasFile);
    const std::string folder = engine::FileUtils::getDirectoryPart(atlasFile);
    bool afterEmpty = false;
    size_t start = 0;
    // The bound includes text.size() so that a last line without a newline is still handled. For a
    // 7-character text ending in a newline, the final pass starts at 7, sees an empty line and
    // moves start to 8, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        // With CRLF line ends a blank line would otherwise hold a carriage return and not count as
        // empty, and image names would carry it too.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) {
            afterEmpty = true;
        } else {
            if (afterEmpty) info->addImage(folder + std::string(line));
            afterEmpty = false;
        }
        start = end + 1;
    }
}
