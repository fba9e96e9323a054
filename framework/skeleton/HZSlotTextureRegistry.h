#pragma once

#include <string>

namespace engine {
class Texture2D;
}

// The slot texture registry: a process-wide ordered map from a name to a texture that every
// atlas page loader of the program consults before the texture cache, so a page (or the
// one-region atlas of HZSkeletonAnimation::setSlotTexture) named like a registered entry shows
// that texture instead of a file. A page is looked up by its name in the atlas, then by its
// picture's resource path (atlas folder + page name).
//
// The registry does not retain its textures: whoever registers one keeps it alive until it is
// removed again. Every operation takes the registry's own lock, because atlas loaders may read
// it on a worker thread while the main thread changes it; a texture handed out is only
// retained by the atlas that asked, which happens on the main thread (see
// HZSkeletonDataCache for how worker-thread parsing defers its pages).

// Inserts only when the name is absent; an existing entry stays unchanged.
void _addSlotAttachmentTexture(const std::string& name, engine::Texture2D* texture);
// The registered texture, or nullptr.
engine::Texture2D* _getSlotAttachmentTexture(const std::string& name);
void _removeSlotAttachmentTexture(const std::string& name);
void _clearSlotAttachmentTexture();

// Installs the page loader (registry first, then the texture cache) as the engine's
// process-wide atlas page loader. Idempotent; called by the skeleton node and the skeleton
// data cache before they read atlases, on the main thread.
void installSlotTextureAtlasPageLoader();
