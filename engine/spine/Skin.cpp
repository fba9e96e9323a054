/*
 * Stores attachments in one list per slot index and finds them by a linear name search. A skin
 * change compares the pointers slots show with the old skin's entries, then looks the same names
 * up in the new skin.
 */
#include "engine/spine/Skin.h"

#include "engine/spine/Skeleton.h"
#include "engine/spine/Slot.h"

namespace engine::spine {

void Skin::addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment) {
    if (slotIndex < 0 || !attachment) return;
    // Slots skipped over get empty lists, keeping list position equal to slot index.
    if (static_cast<size_t>(slotIndex) >= _bySlot.size()) _bySlot.resize(slotIndex + 1);
    for (Entry& entry : _bySlot[slotIndex]) {
        if (entry.name == name) {
            // Destroys the previous attachment, so no slot may still be showing it.
            entry.attachment = std::move(attachment);
            return;
        }
    }
    _bySlot[slotIndex].push_back(Entry{slotIndex, name, std::move(attachment)});
}

Attachment* Skin::getAttachment(int slotIndex, const std::string& name) const {
    if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= _bySlot.size()) return nullptr;
    for (const Entry& entry : _bySlot[slotIndex]) {
        if (entry.name == name) return entry.attachment.get();
    }
    return nullptr;
}

// The pointers refer into the skin's own lists; a later addAttachment can invalidate them.
std::vector<const Skin::Entry*> Skin::getEntries() const {
    std::vector<const Entry*> entries;
    for (const auto& slotEntries : _bySlot) {
        for (const Entry& entry : slotEntries) entries.push_back(&entry);
    }
    return entries;
}

void Skin::attachAll(Skeleton& skeleton, const Skin& oldSkin) const {
    const auto& slots = skeleton.getSlots();
    for (size_t slotIndex = 0; slotIndex < oldSkin._bySlot.size() && slotIndex < slots.size(); ++slotIndex) {
        Slot& slot = *slots[slotIndex];
        for (const Entry& entry : oldSkin._bySlot[slotIndex]) {
            if (slot.getAttachment() != entry.attachment.get()) continue;
            // Without a counterpart the slot keeps the old skin's attachment.
            if (Attachment* replacement = getAttachment(static_cast<int>(slotIndex), entry.name)) {
                slot.setAttachment(replacement);
            }
            break;
        }
    }
}

}  // namespace engine::spine
