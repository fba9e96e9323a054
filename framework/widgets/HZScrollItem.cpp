/*
 * Wraps an interactive node and its list size in an item, or turns picture files into such items,
 * each sized from its scaled sprite.
 */
#include "framework/widgets/HZScrollItem.h"

#include "framework/node/HZBase.h"
#include "framework/node/HZSprite.h"

HZScrollItem* HZScrollItem::create(HZBase* base, float width, float height) {
    if (!base || !base->nodeInstance()) return nullptr;
    auto* item = new HZScrollItem();
    // Just the node is retained; _base is a plain pointer that relies on the node staying alive.
    item->_base = base;
    item->_node = base->nodeInstance();
    item->_width = width;
    item->_height = height;
    item->autorelease();
    return item;
}

std::vector<engine::RefPtr<HZScrollItem>> HZScrollItem::create(const std::vector<std::string>& files, float x, float y,
                                                               float scale) {
    std::vector<engine::RefPtr<HZScrollItem>> items;
    for (size_t i = 0; i < files.size(); ++i) {
        HZSprite* sprite = HZSprite::create(files[i], true);
        if (!sprite) continue;
        // If the second of three files fails, the tags are 0 and 2.
        sprite->setTag(static_cast<int>(i));
        sprite->setPosition(engine::Vec2(x, y));
        sprite->setScale(scale);
        const engine::Size size = sprite->getContentScaleSize();
        items.emplace_back(create(sprite, size.width, size.height));
    }
    return items;
}
