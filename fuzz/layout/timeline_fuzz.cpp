// Arbitrary bytes as the "Content" object of a layout: the timeline is read, cloned, bound to
// a small tree of tagged nodes and played over a few steps, also restricted and re-targeted.
#include <cmath>

#include "LayoutFuzzSupport.h"
#include "engine/formats/Json.h"
#include "framework/layout/HZActionTimeline.h"
#include "framework/node/HZSprite.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    layoutfuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<engine::JsonDocument> json =
        engine::JsonDocument::create(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) return 0;
    {
        engine::RefPtr<HZActionTimeline> timeline(HZActionTimeline::createActionTimeline(json->getRoot()));
        if (timeline) {
            engine::RefPtr<engine::Node> root(engine::Node::create());
            for (int tag = 0; tag < 4; ++tag) {
                HZSprite* sprite = HZSprite::create();
                sprite->setAnimationActionTag(tag);
                root->addChild(sprite);
            }
            const std::string name = timeline->getAnimationInfos().empty() ? std::string()
                                                                          : timeline->getAnimationInfos().begin()->first;
            for (int pass = 0; pass < 3; ++pass) {
                engine::RefPtr<HZActionTimeline> clone(timeline->clone());
                if (clone->getTimelines().size() != timeline->getTimelines().size()) std::abort();
                if (pass == 1) clone->removeOtherAnimationTimeline(name);
                if (pass == 2) {
                    clone->setAnimationTarget(root->getChildren().front());
                    clone->setPositionFrameRelative(root.get());
                }
                clone->startWithTarget(root.get());
                if (name.empty() || pass == 0) {
                    clone->gotoFrameAndPlay(0, timeline->getDuration(), pass == 2);
                } else {
                    clone->play(name, false);
                }
                for (float dt : {0.0f, 1.0f / 60.0f, 0.5f, 3.0f, 1000.0f}) clone->step(dt);
                clone->stop();
            }
            // A range may run backwards (a negative duration), but it is always a number.
            if (std::isnan(timeline->getAnimationDuration(name))) std::abort();
        }
    }
    engine::AutoreleasePool::current().clear();
    return 0;
}
