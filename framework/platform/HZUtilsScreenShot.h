#pragma once

#include <string>

#include "engine/base/Rect.h"

namespace engine {
class Image;
class Node;
class RenderTexture;
class Texture2D;
}  // namespace engine

// The last screenshot: the one picture the photo features share. It is an image (retained
// here, its texture in the texture cache under kScreenShotKey), or a file (its texture cached
// under the file's full path), or nothing. A new capture always releases the previous one
// first, so there is at most one screenshot and one kScreenShotKey texture; it survives scene
// changes until releaseLastScreenShot().
//
// Textures returned here belong to the texture cache (retain them to keep them past a
// release). Main loop only (GL).
class HZUtilsScreenShot {
public:
    static constexpr const char* kScreenShotKey = "_K_HZ_SC";

    // True while a node capture renders, and whether it renders at device pixel size; clipping
    // layers read them to place their scissor rectangle inside the capture target.
    static bool s_isCaptureScreen;
    static bool s_isCaptureScreenFrameSize;

    // Renders `node` into a target covering `rect` (design points; an empty rectangle means
    // the visible area) with the rectangle's lower-left corner at the target's origin; with
    // `frameSize` the target has device pixel size. The node's anchor, position and scales are
    // restored afterwards. The picture becomes the screenshot; nullptr (nothing changed, one
    // log line) without a node or when the target cannot be made.
    static engine::Texture2D* captureScreen(engine::Node* node, const engine::Rect& rect, bool frameSize);
    static engine::Texture2D* captureScreen(engine::Node* node, bool frameSize);
    // The picture of a render target (rows in image order) becomes the screenshot.
    static engine::Texture2D* captureScreenFromRender(engine::RenderTexture* renderTarget);
    // The file becomes the screenshot; nullptr (nothing changed) when it does not load.
    static engine::Texture2D* captureScreenFromFile(const std::string& path);

    // The kScreenShotKey texture of an image screenshot (registered again if something
    // removed it from the cache), the (re)loaded texture of a file screenshot, else nullptr.
    static engine::Texture2D* getLastScreenShotTexture();
    // The image of an image screenshot (premultiplied colour, as captured), else nullptr.
    static engine::Image* getLastScreenShotImage();
    // The file of a file screenshot, else "".
    static const std::string& getLastScreenShotFile();
    static void releaseLastScreenShot();

    // Writes the screenshot to `path` (PNG or JPEG by its ending). An image is written as
    // captured, or with straight alpha when `unpremultiply` (the kept image is not changed),
    // and without its alpha channel when `rgbOnly`. A file is converted when `rgbOnly` and
    // it is a ".png", otherwise copied byte for byte. False when there is no screenshot or the
    // file could not be written.
    static bool saveLastScreenShot(const std::string& path, bool rgbOnly, bool unpremultiply);
    // Writes to the platform's temporary folder as "screenshot.jpg" (`asJpeg`, without alpha)
    // or "screenshot.png"; returns that path, "" when nothing was written.
    static std::string saveLastScreenShot(bool asJpeg, bool unpremultiply);
    // Writes into the platform's album folder for `albumName` as albumName + local time
    // ("%Y%m%d%H%M%S") + ".jpg" / ".png", asks the platform to register the file and tells the
    // player. False (nothing registered, nothing shown, one log line) when nothing was written.
    static bool saveLastScreenShotToSystemAlbum(const std::string& albumName, bool asJpeg, bool unpremultiply);
};
