/*
 * Captures a node, a render target or an image file as the one current screenshot, then hands out
 * its texture or saves it. The state is either a kept image, whose texture is cached under a fixed
 * key, or a file name, whose texture is cached by path. A new capture first obtains its pixels or
 * texture and then releases the old screenshot, so a failed capture leaves the old one in place.
 * The save functions read this state without changing it, and the album and temporary-folder
 * variants end in the path-based one.
 */
#include "framework/platform/HZUtilsScreenShot.h"

#include <climits>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "framework/paint/HZGraphics.h"
#include "framework/platform/HZUtilsBridge.h"
#include "framework/platform/HZUtilsTools.h"

using engine::Image;
using engine::RefPtr;
using engine::Texture2D;
using engine::TextureCache;

// True from just before captureScreen draws until the pixels are read back. The frame-size flag
// below is set along with it but not reset, so it is meaningful only while this one is true.
bool HZUtilsScreenShot::s_isCaptureScreen = false;
bool HZUtilsScreenShot::s_isCaptureScreenFrameSize = false;

namespace {

constexpr const char* kTag = "HZUtils";
constexpr const char* kAlbumMessageTitle = "Success!";
constexpr const char* kAlbumMessage = "The picture that created has been added into your Photos Album!";

// The screenshot: at most one of the two is set.
RefPtr<Image>& lastImage() {
    static RefPtr<Image> image;
    return image;
}
std::string& lastFile() {
    static std::string file;
    return file;
}

// Makes `image` (owned by the caller, handed over here) the screenshot and registers its
// texture.
Texture2D* keepImage(Image* image) {
    // The release must come first: it drops the old texture under the same fixed key, and run
    // later it would throw away the new image and texture.
    HZUtilsScreenShot::releaseLastScreenShot();
    lastImage() = RefPtr<Image>::adopt(image);
    // The raw pointer is still valid here because lastImage() now holds the image.
    return TextureCache::getInstance()->addImage(image, HZUtilsScreenShot::kScreenShotKey);
}

// Restores what captureScreen changed on the node.
struct SavedPlacement {
    engine::Node* node;
    float scaleX;
    float scaleY;
    engine::Vec2 position;
    engine::Vec2 anchor;

    explicit SavedPlacement(engine::Node* n)
        : node(n),
          scaleX(n->getScaleX()),
          scaleY(n->getScaleY()),
          position(n->getPosition()),
          anchor(n->getAnchorPoint()) {}

    void restore() const {
        node->setAnchorPoint(anchor);
        node->setPosition(position);
        node->setScale(scaleX, scaleY);
    }
};

}  // namespace

Texture2D* HZUtilsScreenShot::captureScreen(engine::Node* node, const engine::Rect& rect, bool frameSize) {
    if (!node) {
        ENGINE_LOGD(kTag, "%s: %s", "captureScreen", "no node");
        return nullptr;
    }
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    if (!renderer) {
        ENGINE_LOGD(kTag, "%s: %s", "captureScreen", "no renderer (no view)");
        return nullptr;
    }
    engine::Rect area = rect;
    // Zero width stands for "the visible area", which is how the overload without a rectangle asks
    // for it; the height is not looked at.
    if (area.size.width == 0.0f) area = engine::Rect(director->getVisibleOrigin(), director->getVisibleSize());

    float viewScaleX = 1.0f;
    float viewScaleY = 1.0f;
    if (frameSize) {
        if (engine::GLView* view = director->getOpenGLView()) {
            viewScaleX = view->getScaleX();
            viewScaleY = view->getScaleY();
        }
    }
    double widthPixels = static_cast<double>(area.size.width) * viewScaleX;
    double heightPixels = static_cast<double>(area.size.height) * viewScaleY;
    // Written as a negated conjunction so that NaN sizes fail as well. The check comes before the
    // casts to int, which then only truncate values between 1 and kMaxSide.
    if (!(widthPixels >= 1.0 && heightPixels >= 1.0 && widthPixels <= Image::kMaxSide &&
          heightPixels <= Image::kMaxSide)) {
        ENGINE_LOGD(kTag, "%s: %s", "captureScreen", "the rectangle has no usable size");
        return nullptr;
    }
    auto* target = engine::RenderTexture::create(static_cast<int>(widthPixels), static_cast<int>(heightPixels),
                                                 engine::PixelFormat::RGBA8888, true);
    if (!target) {
        ENGINE_LOGD(kTag, "%s: %s", "captureScreen", "no render target");
        return nullptr;
    }
    RefPtr<engine::RenderTexture> keepTarget(target);
    target->setRenderer(renderer);

    SavedPlacement saved(node);
    // With the anchor at the lower left corner, the position alone decides what falls at the
    // target's origin.
    node->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    if (frameSize) {
        node->setScale(saved.scaleX * viewScaleX, saved.scaleY * viewScaleY);
        // The offset is scaled like the content. An area of 100 by 50 at (10, 20) with view scale
        // 2 gives a 200 by 100 target and puts the node at (-20, -40).
        node->setPosition(-area.origin.x * viewScaleX, -area.origin.y * viewScaleY);
    } else {
        node->setPosition(-area.origin.x, -area.origin.y);
    }

    s_isCaptureScreenFrameSize = frameSize;
    s_isCaptureScreen = true;
    target->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);
    target->renderNode(node);
    target->end();
    // Drawing is flushed while the node still has its temporary placement; restoring comes right
    // after, ahead of the read-back, so a failed read also leaves the node as it was.
    renderer->flush();
    saved.restore();

    Image* image = target->newImage(true);
    s_isCaptureScreen = false;
    if (!image) {
        ENGINE_LOGD(kTag, "%s: %s", "captureScreen", "reading the render target failed");
        return nullptr;
    }
    return keepImage(image);
}

Texture2D* HZUtilsScreenShot::captureScreen(engine::Node* node, bool frameSize) {
    return captureScreen(node, engine::Rect(), frameSize);
}

Texture2D* HZUtilsScreenShot::captureScreenFromRender(engine::RenderTexture* renderTarget) {
    if (!renderTarget) {
        ENGINE_LOGD(kTag, "%s: %s", "captureScreenFromRender", "no render target");
        return nullptr;
    }
    Image* image = renderTarget->newImage(true);
    if (!image) {
        ENGINE_LOGD(kTag, "%s: %s", "captureScreenFromRender", "reading the render target failed");
        return nullptr;
    }
    return keepImage(image);
}

Texture2D* HZUtilsScreenShot::captureScreenFromFile(const std::string& path) {
    TextureCache* cache = TextureCache::getInstance();
    // Load first: a file that does not load leaves the current screenshot alone.
    if (path.empty() || !cache->addImage(path)) {
        ENGINE_LOGD(kTag, "%s: %s", "captureScreenFromFile cannot load", path.c_str());
        return nullptr;
    }
    // Also forgets a kept image, so that the file name set next is the only screenshot source.
    releaseLastScreenShot();
    lastFile() = path;
    // Loaded again when the release removed it (the same file was the screenshot before).
    return cache->addImage(path);
}

Texture2D* HZUtilsScreenShot::getLastScreenShotTexture() {
    if (Image* image = lastImage().get()) {
        TextureCache* cache = TextureCache::getInstance();
        if (Texture2D* texture = cache->getTextureForKey(kScreenShotKey)) return texture;
        // A purge of unused textures may have dropped it; the image is still here.
        return cache->addImage(image, kScreenShotKey);
    }
    // Goes through the cache by path, so the file is loaded again if its texture has been dropped
    // meanwhile.
    if (!lastFile().empty()) return TextureCache::getInstance()->addImage(lastFile());
    return nullptr;
}

Image* HZUtilsScreenShot::getLastScreenShotImage() {
    // The pointer stays owned here and is null when the screenshot came from a file. A caller that
    // needs it beyond the next capture or release must hold its own reference.
    return lastImage().get();
}

const std::string& HZUtilsScreenShot::getLastScreenShotFile() {
    // Refers to the live string, which the next release empties; copy it to keep the name.
    return lastFile();
}

void HZUtilsScreenShot::releaseLastScreenShot() {
    // Asked once up front, so that the stored image and name are still dropped when there is no
    // texture cache.
    bool hasCache = TextureCache::hasInstance();
    if (lastImage()) {
        lastImage() = nullptr;
        if (hasCache) TextureCache::getInstance()->removeTextureForKey(kScreenShotKey);
    }
    if (!lastFile().empty()) {
        if (hasCache) {
            // The texture is removed under the resolved path; the name as given serves when the
            // lookup finds nothing. This has to happen before the name is cleared.
            std::string fullPath = engine::FileUtils::getInstance()->fullPathForFilename(lastFile());
            TextureCache::getInstance()->removeTextureForKey(fullPath.empty() ? lastFile() : fullPath);
        }
        lastFile().clear();
    }
}

bool HZUtilsScreenShot::saveLastScreenShot(const std::string& path, bool rgbOnly, bool unpremultiply) {
    if (Image* image = lastImage().get()) {
        if (!unpremultiply) return image->saveToFile(path, rgbOnly);
        // Straight alpha on a copy: the kept image stays as captured, so saving twice gives
        // the same file.
        RefPtr<Image> straight = RefPtr<Image>::adopt(new Image());
        if (!straight->initWithRawData(image->getData(), image->getDataLen(), image->getWidth(), image->getHeight(),
                                       image->getChannels(), image->isPremultipliedAlpha())) {
            ENGINE_LOGD(kTag, "%s: %s", "saveLastScreenShot", "cannot copy the image");
            return false;
        }
        HZGraphics::unblendAlpha(straight.get());
        return straight->saveToFile(path, rgbOnly);
    }
    const std::string& file = lastFile();
    if (!file.empty()) {
        // A byte copy would carry the PNG's alpha along, so it is decoded and written again as
        // RGB. Other files are copied as they are, and unpremultiply has no effect on a file
        // screenshot.
        if (rgbOnly && HZUtilsTools::endWith(file, std::string(".png"))) {
            std::string fullPath = engine::FileUtils::getInstance()->fullPathForFilename(file);
            RefPtr<Image> image = Image::createWithImageFile(fullPath.empty() ? file : fullPath);
            if (!image) return false;
            return image->saveToFile(path, true);
        }
        return HZUtilsTools::copyFile(file, path);
    }
    ENGINE_LOGD(kTag, "%s: %s", "saveLastScreenShot", "there is no screenshot");
    return false;
}

std::string HZUtilsScreenShot::saveLastScreenShot(bool asJpeg, bool unpremultiply) {
    // Checked before the platform is asked for a folder, so a call without a screenshot ends
    // early.
    if (!lastImage() && lastFile().empty()) {
        ENGINE_LOGD(kTag, "%s: %s", "saveLastScreenShot", "there is no screenshot");
        return "";
    }
    std::string folder = HZUtilsBridge::getTemporaryFolderPath();
    if (folder.empty()) {
        ENGINE_LOGD(kTag, "%s: %s", "saveLastScreenShot", "the platform gave no temporary folder");
        return "";
    }
    // The name is joined without a separator, so the folder has to end in "/". It is also fixed,
    // so repeated saves in one format share the same path.
    std::string path = folder + "screenshot" + (asJpeg ? ".jpg" : ".png");
    return saveLastScreenShot(path, asJpeg, unpremultiply) ? path : std::string();
}

bool HZUtilsScreenShot::saveLastScreenShotToSystemAlbum(const std::string& albumName, bool asJpeg, bool unpremultiply) {
    std::string folder = HZUtilsBridge::getAlbumFolderPath(albumName);
    if (folder.empty()) {
        ENGINE_LOGD(kTag, "%s: %s", "saveLastScreenShotToSystemAlbum no folder for", albumName.c_str());
        return false;
    }
    // Two photos within one second must not overwrite each other: the later ones get "-2",
    // "-3", … after the time.
    const std::string stem = folder + "/" + albumName + HZUtilsTools::getSystemYMDHMS();
    const char* extension = asJpeg ? ".jpg" : ".png";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string path = stem + extension;
    // Numbering starts at 2 because the plain name counts as the first. The loop ends at the first
    // free name.
    for (int number = 2; files->isFileExist(path); ++number) path = stem + "-" + std::to_string(number) + extension;
    // asJpeg doubles as the request for RGB only, as JPEG has no alpha channel.
    if (!saveLastScreenShot(path, asJpeg, unpremultiply)) {
        ENGINE_LOGD(kTag, "%s: %s", "saveLastScreenShotToSystemAlbum could not write", path.c_str());
        return false;
    }
    ENGINE_LOGI(kTag, "photo saved to the album: %s", path.c_str());
    // Registered and announced only after the write succeeded, so the album is not told of a file
    // that could not be saved.
    HZUtilsBridge::registerAlbumFile(path);
    HZUtilsBridge::showMessage(kAlbumMessageTitle, kAlbumMessage);
    return true;
}
