/*
 * Turns viewer options into a checked set of names, a text listing or a playing scene. The check
 * and the listing parse the skeleton against an atlas without textures; the scene loads the pages
 * through SkeletonAnimation. The check writes its defaults back into the options, and the scene
 * takes skin and animation as it finds them, so names left empty there stay unset. Before placing
 * the node, the scene plays the animation through once to measure it, then rewinds.
 */
#include "engine/spine/SkeletonViewer.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/spine/Animation.h"
#include "engine/spine/Atlas.h"
#include "engine/spine/SkeletonAnimation.h"
#include "engine/spine/SkeletonData.h"
#include "engine/spine/SkeletonJson.h"
#include "engine/spine/Skin.h"

namespace engine::spine {
namespace {

constexpr float kSamplesPerSecond = 30.0f;
// Reached at 100 s of animation; beyond that the step grows instead, so 200 s is sampled about
// every 0.067 s.
constexpr int kMaxSamples = 3000;

// A dot starts the extension only when it comes after the last separator: "a/hero.json" gives
// "a/hero.atlas", while "a.b/hero" gives "a.b/hero.atlas".
std::string defaultAtlasFor(const std::string& skeletonFile) {
    size_t dot = skeletonFile.find_last_of('.');
    size_t slash = skeletonFile.find_last_of("/\\");
    std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                           ? skeletonFile.substr(0, dot)
                           : skeletonFile;
    return base + ".atlas";
}

template <typename List, typename NameOf>
std::string names(const List& list, NameOf nameOf) {
    std::string text;
    for (const auto& item : list) text += (text.empty() ? "" : ", ") + nameOf(*item);
    return text.empty() ? "none" : text;
}

// The skeleton data with an atlas that has geometry only: enough for names and checks.
std::unique_ptr<SkeletonData> readWithoutPictures(const SkeletonViewerOptions& options,
                                                  std::unique_ptr<Atlas>* outAtlas, std::string* outError) {
    FileUtils* files = FileUtils::getInstance();
    const std::string skeletonPath = files->fullPathForFilename(options.skeletonFile);
    // Tested before the atlas, whose default name derives from this one, so a mistyped skeleton
    // name is not reported as a missing atlas.
    if (skeletonPath.empty()) {
        *outError = "skeleton file " + files->describeMissing(options.skeletonFile);
        return nullptr;
    }
    const std::string atlasFile = options.atlasFile.empty() ? defaultAtlasFor(options.skeletonFile) : options.atlasFile;
    const std::string atlasPath = files->fullPathForFilename(atlasFile);
    if (atlasPath.empty()) {
        *outError = "atlas file " + files->describeMissing(atlasFile) + " (name it with --atlas)";
        return nullptr;
    }
    *outAtlas = Atlas::createWithoutTextures(files->getStringFromFile(atlasPath, file_limits::kAtlas));
    if (!*outAtlas) {
        *outError = "atlas file " + atlasPath + " does not read (see the log line above)";
        return nullptr;
    }
    // The reader gets a raw pointer while the caller's `outAtlas` keeps ownership. Callers declare
    // the atlas before the data, so the data is destroyed first.
    std::unique_ptr<SkeletonJson> reader = SkeletonJson::create(outAtlas->get());
    std::unique_ptr<SkeletonData> data = reader ? reader->readSkeletonDataFile(skeletonPath) : nullptr;
    if (!data) {
        *outError = "skeleton file " + skeletonPath + " does not read" +
                    (reader && !reader->getError().empty() ? ": " + reader->getError() : std::string());
        return nullptr;
    }
    return data;
}

// Recognises the default skin by pointer, not by name; null when there is no other.
const Skin* firstNamedSkin(const SkeletonData& data) {
    for (const auto& skin : data.skins) {
        if (skin.get() != data.defaultSkin) return skin.get();
    }
    return nullptr;
}

}  // namespace

bool checkSkeletonViewerOptions(SkeletonViewerOptions* options, std::string* outError) {
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> data = readWithoutPictures(*options, &atlas, outError);
    if (!data) return false;
    // Happens before the name checks, so a false return for an unknown animation or skin can still
    // leave this field filled in.
    if (options->atlasFile.empty()) options->atlasFile = defaultAtlasFor(options->skeletonFile);
    auto animationName = [](const Animation& a) { return a.getName(); };
    auto skinName = [](const Skin& s) { return s.getName(); };
    if (!options->animation.empty() && !data->findAnimation(options->animation)) {
        *outError = "no animation \"" + options->animation + "\" in " + options->skeletonFile +
                    " (there are: " + names(data->animations, animationName) + ")";
        return false;
    }
    if (!options->skin.empty() && !data->findSkin(options->skin)) {
        *outError = "no skin \"" + options->skin + "\" in " + options->skeletonFile +
                    " (there are: " + names(data->skins, skinName) + ")";
        return false;
    }
    // Stays empty when the file has no animations; the scene then keeps the setup pose.
    if (options->animation.empty() && !data->animations.empty())
        options->animation = data->animations.front()->getName();
    if (options->skin.empty()) {
        if (const Skin* skin = firstNamedSkin(*data)) options->skin = skin->getName();
    }
    return true;
}

bool listSkeleton(const SkeletonViewerOptions& options, std::string* outText, std::string* outError) {
    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> data = readWithoutPictures(options, &atlas, outError);
    if (!data) return false;
    auto animation = [](const Animation& a) {
        char seconds[32];
        // 1.5 gives " (1.50 s)"; snprintf cuts longer text to fit the buffer.
        std::snprintf(seconds, sizeof(seconds), " (%.2f s)", static_cast<double>(a.getDuration()));
        return a.getName() + seconds;
    };
    std::string text;
    text += "version: " + (data->version.empty() ? std::string("not given") : data->version) + "\n";
    text += "skins: " + names(data->skins, [](const Skin& s) { return s.getName(); }) + "\n";
    text += "animations: " + names(data->animations, animation) + "\n";
    text += "slots: " + names(data->slots, [](const SlotData& s) { return s.name; }) + "\n";
    text += "bones: " + names(data->bones, [](const BoneData& b) { return b.name; }) + "\n";
    *outText = std::move(text);
    return true;
}

Rect animationBounds(SkeletonAnimation* skeleton, const std::string& animationName) {
    const Animation* animation =
        animationName.empty() ? nullptr : skeleton->getSkeletonData()->findAnimation(animationName);
    // Poses the skeleton without advancing time. This box starts the union and is the whole result
    // when the animation is not found.
    skeleton->update(0.0f);
    Rect bounds = skeleton->getSkeletonBounds();
    if (!animation) return bounds;
    const float duration = animation->getDuration();
    // At least one sample: 0.01 s would truncate to 0, while 2.5 s gives 75.
    const int samples = std::clamp(static_cast<int>(duration * kSamplesPerSecond), 1, kMaxSamples);
    // Dividing the duration by the truncated count makes the steps add up to the full run, so the
    // end is sampled too. A zero duration gives step 0 and skips the loop.
    const float step = duration > 0.0f ? duration / static_cast<float>(samples) : 0.0f;
    for (int i = 0; i < samples && step > 0.0f; ++i) {
        skeleton->update(step);
        Rect pose = skeleton->getSkeletonBounds();
        // A pose that shows nothing has a zero rectangle at the origin, which would stretch the
        // union to the origin.
        if (pose.size.width <= 0 && pose.size.height <= 0) continue;
        bounds = bounds.size.width <= 0 && bounds.size.height <= 0 ? pose : bounds.unionWithRect(pose);
    }
    // Back to the start of the run.
    skeleton->clearTracks();
    // Timelines leave a property alone before its first key, so without this reset parts of the
    // last sampled pose would remain at time 0.
    skeleton->setToSetupPose();
    skeleton->setAnimation(0, animationName, true);
    skeleton->update(0.0f);
    return bounds;
}

Scene* createSkeletonViewerScene(const SkeletonViewerOptions& options, std::string* outError) {
    std::string atlasFile = options.atlasFile.empty() ? defaultAtlasFor(options.skeletonFile) : options.atlasFile;
    const AtlasPageLoader previous = getAtlasPageLoader();
    if (options.premultiplied) {
        setAtlasPageLoader([](const std::string&, const std::string& path) { return loadPremultipliedPicture(path); });
    }
    SkeletonAnimation* skeleton = SkeletonAnimation::createWithFile(options.skeletonFile, atlasFile);
    // Put back before the result is tested, so a failed load also leaves the earlier loader in
    // place.
    if (options.premultiplied) setAtlasPageLoader(previous);
    if (!skeleton) {
        *outError = "skeleton " + options.skeletonFile + " with atlas " + atlasFile +
                    " cannot be shown (see the log lines above)";
        return nullptr;
    }
    Scene* scene = Scene::create();
    if (!scene) return nullptr;

    if (!options.skin.empty() && !skeleton->setSkin(options.skin)) {
        *outError = "no skin \"" + options.skin + "\" in " + options.skeletonFile;
        return nullptr;
    }
    // Follows the skin change so that slots look up their setup attachments with the chosen skin
    // set.
    skeleton->setToSetupPose();
    if (!options.animation.empty() && !skeleton->setAnimation(0, options.animation, true)) {
        *outError = "no animation \"" + options.animation + "\" in " + options.skeletonFile;
        return nullptr;
    }
    skeleton->setDebugSlotsEnabled(options.debug);
    skeleton->setDebugBonesEnabled(options.debug);
    const Rect bounds = animationBounds(skeleton, options.animation);

    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    Vec2 origin = director->getVisibleOrigin();
    float scale = 1.0f;
    if (bounds.size.width > 0 && bounds.size.height > 0 && visible.width > 0 && visible.height > 0) {
        // The tighter axis decides: a 400 by 200 box in a 1000 by 800 area gives min(2, 3.2) = 2.
        scale = std::min(visible.width * 0.8f / bounds.size.width, visible.height * 0.8f / bounds.size.height);
    }
    skeleton->setScale(scale);
    Vec2 center = origin + Vec2(visible.width / 2, visible.height / 2);
    // The box need not be centred on the skeleton's origin, so its scaled centre is subtracted:
    // centre (0, 100) at scale 2 puts the node at `center` minus (0, 200).
    skeleton->setPosition(center - bounds.getCenter() * scale);
    scene->addChild(skeleton);
    return scene;
}

}  // namespace engine::spine
