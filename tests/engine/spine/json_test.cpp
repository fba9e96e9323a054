/*
 * Feeds small skeleton JSON texts through loadFixture and checks which of three outcomes follows.
 * Broken bones, slots or constraints make the whole load fail, an unusable attachment or timeline
 * is left out while the rest loads, and valid input is read in full. Log output is part of the
 * contract: a failure or a skipped element gives one line, and good data gives none. The version
 * test replaces the log sink itself so that it can filter by tag and priority, and must take it
 * out again before its local list goes away.
 */
#include <gtest/gtest.h>

#include "SpineTestSupport.h"
#include "engine/spine/Animation.h"
#include "engine/spine/BoundingBoxAttachment.h"
#include "engine/spine/MeshAttachment.h"
#include "engine/spine/RegionAttachment.h"
#include "engine/spine/Skin.h"

namespace engine::spine {
namespace {

using test::loadFixture;
using test::LogCapture;

// These faults lie in the parts that others refer to, so there is nothing sensible to keep and the
// data is null. A bone may not be its own parent, a slot must name a known bone, and a constraint
// needs at least one bone and a known target. In the last case "a" and "c" are both children of
// root; two constrained bones have to be parent and child.
TEST(SkeletonJsonTest, BrokenStructureFailsWithOneLogLine) {
    const char* cases[] = {
        "",
        "{\"bones\": [",
        "[1, 2, 3]",
        R"({"bones": {"name": "root"}})",
        R"({"bones": [{"x": 1}]})",
        R"({"bones": [{"name": "root"}, {"name": "b", "parent": "missing"}]})",
        R"({"bones": [{"name": "b", "parent": "b"}]})",
        R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "missing"}]})",
        R"({"bones": [{"name": "root"}], "slots": [{"name": "s"}]})",
        R"({"bones": [{"name": "root"}], "ik": [{"name": "i", "bones": ["root", "nope"], "target": "root"}]})",
        R"({"bones": [{"name": "root"}], "ik": [{"name": "i", "bones": [], "target": "root"}]})",
        R"({"bones": [{"name": "root"}], "ik": [{"name": "i", "bones": ["root"], "target": "nope"}]})",
        R"({"bones": [{"name": "root"}, {"name": "a", "parent": "root"}, {"name": "c", "parent": "root"}],
            "ik": [{"name": "i", "bones": ["a", "c"], "target": "root"}]})",
    };
    for (const char* json : cases) {
        LogCapture log;
        auto loaded = loadFixture(json);
        EXPECT_EQ(loaded.data, nullptr) << json;
        EXPECT_EQ(log.lines.size(), 1u) << json;
    }
}

// The two map strings are pasted unquoted into a larger JSON text, so each must be a complete
// object, with "{}" for nothing. They may refer to the bones "root" and "b" and the slots "s" and
// "t", which the test below declares.
struct SkipCase {
    const char* what;
    const char* skins;       // the default skin's slot map
    const char* animations;  // the animations map
    const char* logPart;
};

// Each case has one unusable element: the data still loads, without it, after one log line.
const SkipCase kSkipCases[] = {
    {"unknown attachment type", R"({"s": {"a": {"type": "sprite"}}})", "{}", "unknown type sprite"},
    {"missing region", R"({"s": {"a": {"path": "nowhere"}}})", "{}", "nowhere"},
    {"unknown slot in skin", R"({"nope": {"a": {}}})", "{}", "unknown slot nope"},
    {"triangle index out of range", R"({"s": {"a": {"type": "mesh", "path": "mesh", "uvs": [0,0,1,0,1,1],
        "vertices": [0,0,1,0,1,1], "triangles": [0, 1, 3]}}})",
     "{}", "bad uvs or triangles"},
    {"weighted bone index out of range", R"({"s": {"a": {"type": "skinnedmesh", "path": "mesh", "uvs": [0,0,1,0,1,1],
        "vertices": [1, 0, 0, 0, 1, 1, 5, 1, 0, 1, 1, 0, 1, 1, 1], "triangles": [0, 1, 2]}}})",
     "{}", "weights"},
    {"odd bounding box", R"({"s": {"a": {"type": "boundingbox", "vertices": [0, 0, 1]}}})", "{}", "bad vertices"},
    {"unknown bone timeline", "{}", R"({"x": {"bones": {"b": {"shear": [{"time": 0}]}}}})", "unknown type shear"},
    {"unknown slot timeline", "{}", R"({"x": {"slots": {"s": {"glow": [{"time": 0}]}}}})", "unknown type glow"},
    {"timeline of unknown bone", "{}", R"({"x": {"bones": {"nope": {"rotate": [{"time": 0}]}}}})", "unknown bone nope"},
    {"keys that are not objects", "{}", R"({"x": {"bones": {"b": {"rotate": [1, 2]}}}})", "no keys"},
    {"draw order offset out of range", "{}",
     R"({"x": {"drawOrder": [{"time": 0, "offsets": [{"slot": "s", "offset": 9}]}]}})", "draw order"},
    {"draw order offsets unsorted", "{}", R"({"x": {"drawOrder": [{"time": 0, "offsets": [{"slot": "t", "offset": -1},
        {"slot": "s", "offset": 1}]}]}})",
     "draw order"},
    {"deform offset out of range", R"({"s": {"m": {"type": "mesh", "path": "mesh", "uvs": [0,0,1,0,1,1],
        "vertices": [0,0,1,0,1,1], "triangles": [0, 1, 2]}}})",
     R"({"x": {"ffd": {"default": {"s": {"m": [{"time": 0, "offset": 5, "vertices": [1, 1]}]}}}}})", "out of range"},
    {"deform of a region", R"({"s": {"r": {"path": "head"}}})",
     R"({"x": {"ffd": {"default": {"s": {"r": [{"time": 0}]}}}}})", "no such mesh"},
    {"unknown event", "{}", R"({"x": {"events": [{"time": 0, "name": "boom"}]}})", "unknown event boom"},
    {"IK timeline of unknown constraint", "{}", R"({"x": {"ik": {"nope": [{"time": 0}]}}})", "unknown constraint"},
};

// The range cases go just past a limit: triangle index 3 with vertices 0 to 2, or deform offset 5
// with two values, which needs 7 places where the mesh has 6. Bone index 5 and draw order offset 9
// are far beyond the two bones and two slots. The unsorted case lists "t" before "s", the reverse
// of slot order.
TEST(SkeletonJsonTest, UnusableElementsAreSkippedWithALogLine) {
    for (const SkipCase& c : kSkipCases) {
        // No version is declared here, so the only line that can be logged is the one about the
        // bad element.
        std::string json = std::string(R"({"bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
            "slots": [{"name": "s", "bone": "b"}, {"name": "t", "bone": "b"}],
            "skins": {"default": )") +
                           c.skins + "}, \"animations\": " + c.animations + "}";
        LogCapture log;
        auto loaded = loadFixture(json);
        ASSERT_NE(loaded.data, nullptr) << c.what;
        EXPECT_EQ(log.lines.size(), 1u) << c.what;
        // The guard matters because EXPECT_EQ above does not stop the test: with no line logged,
        // the message would otherwise index an empty list.
        EXPECT_TRUE(log.contains(c.logPart)) << c.what << ": " << (log.lines.empty() ? "" : log.lines[0]);
        const Skin* skin = loaded.data->defaultSkin;
        ASSERT_NE(skin, nullptr);
        // Slot 0 is "s", where the attachment cases use the key "a". The deform cases use "m" and
        // "r" instead, because there the attachment is good and only the timeline is dropped.
        EXPECT_EQ(skin->getAttachment(0, "a"), nullptr) << c.what;
        // Cases with an empty animations map have no "x". Where it exists, the animation itself
        // survives, but the bad timeline was its only one, so the list is empty.
        if (const Animation* animation = loaded.data->findAnimation("x")) {
            EXPECT_TRUE(animation->getTimelines().empty()) << c.what;
        }
    }
}

TEST(SkeletonJsonTest, ReadsEveryAttachmentKindAtScale) {
    const char* json = R"({
      "skeleton": {"hash": "h", "spine": "2.1.27", "width": 10, "height": 20},
      "bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
      "slots": [{"name": "s", "bone": "b", "attachment": "r", "blend": "screen"}],
      "skins": {"default": {"s": {
        "r": {"name": "head", "x": 1, "y": 2, "rotation": 90, "width": 16, "height": 8, "color": "ff000080"},
        "m": {"type": "mesh", "path": "mesh", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
              "vertices": [0, 0, 4, 0, 4, 4], "hull": 3, "edges": [0, 2, 2, 4], "width": 32, "height": 32},
        "w": {"type": "skinnedmesh", "path": "mesh", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
              "vertices": [1, 0, 1, 1, 1, 2, 0, 1, 1, 0.5, 1, 2, 2, 0.5, 1, 1, 1, 1, 1]},
        "bb": {"type": "boundingbox", "vertices": [0, 0, 1, 0, 0, 1]}
      }}}
    })";
    LogCapture log;
    // At scale 2 positions, sizes and vertices double, while uvs, weights, angles and colours must
    // not.
    auto loaded = loadFixture(json, 2.0f);
    ASSERT_NE(loaded.data, nullptr);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(loaded.data->version, "2.1.27");
    EXPECT_EQ(loaded.data->slots[0]->blendMode, BlendMode::Screen);
    const Skin& skin = *loaded.data->defaultSkin;

    // A static_cast of null stays null, so the check on the next line still catches an attachment
    // that was not read.
    auto* region = static_cast<RegionAttachment*>(skin.getAttachment(0, "r"));
    ASSERT_NE(region, nullptr);
    // The attachment is looked up by its key "r" but takes its name from "name", and with no
    // "path" given the path follows that name.
    EXPECT_EQ(region->getName(), "head");
    EXPECT_EQ(region->getPath(), "head");
    EXPECT_FLOAT_EQ(region->getX(), 2);
    EXPECT_FLOAT_EQ(region->getWidth(), 32);
    // The last two hex digits of "ff000080" are alpha: 80 is 128, divided by 255.
    EXPECT_FLOAT_EQ(region->getA(), 128 / 255.0f);
    // Region "head" is (0, 0, 16, 16) on the 64 × 64 page.
    EXPECT_FLOAT_EQ(region->getUVs()[RegionAttachment::kBLY], 0.25f);
    // Right edge 16 / 64 = 0.25. The bottom left v above has the same value, which shows that v
    // grows downwards on the page.
    EXPECT_FLOAT_EQ(region->getUVs()[RegionAttachment::kTRX], 0.25f);

    auto* mesh = static_cast<MeshAttachment*>(skin.getAttachment(0, "m"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getType(), AttachmentType::Mesh);
    EXPECT_EQ(mesh->getVertices(), (std::vector<float>{0, 0, 8, 0, 8, 8}));
    // The file counts the hull in vertices; it is held in floats, two to a vertex, so 3 becomes 6.
    EXPECT_EQ(mesh->getHullLength(), 6);
    EXPECT_EQ(mesh->getEdges().size(), 4u);
    // Mesh uvs are mapped into region "mesh" (0, 32, 32, 32).
    EXPECT_FLOAT_EQ(mesh->getUVs()[4], 0.5f);
    // The third vertex has uv (1, 1): u is (0 + 32) / 64 = 0.5 and v is (32 + 32) / 64 = 1.
    EXPECT_FLOAT_EQ(mesh->getUVs()[5], 1.0f);

    auto* weighted = static_cast<SkinnedMeshAttachment*>(skin.getAttachment(0, "w"));
    ASSERT_NE(weighted, nullptr);
    // Each vertex in the file is a bone count followed by bone, x, y and weight for each bone. The
    // bone list keeps the counts and indices: 1, 0 for the first vertex, 2, 0, 1 for the second
    // and 1, 1 for the third.
    EXPECT_EQ(weighted->getBones(), (std::vector<int>{1, 0, 2, 0, 1, 1, 1}));
    // Four bone influences in all (1 + 2 + 1) with x, y and weight each give 12 values.
    EXPECT_EQ(weighted->getWeights().size(), 12u);
    EXPECT_FLOAT_EQ(weighted->getWeights()[1], 2.0f);  // y of the first vertex, scaled
    // A deform moves each influence rather than each vertex, so it needs 4 × 2 = 8 values, not 6.
    EXPECT_EQ(weighted->getDeformLength(), 8);

    auto* box = static_cast<BoundingBoxAttachment*>(skin.getAttachment(0, "bb"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getVertices(), (std::vector<float>{0, 0, 2, 0, 0, 2}));
}

TEST(SkeletonJsonTest, LaterLayoutsAreAccepted) {
    // Skins as a list, "blend" names, curves as numbers, "deform" for mesh keys.
    const char* json = R"({
      "bones": [{"name": "root"}],
      "slots": [{"name": "s", "bone": "root", "attachment": "m", "blend": "additive"}],
      "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "path": "mesh",
                 "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2], "vertices": [0, 0, 1, 0, 1, 1]}}}},
                {"name": "other"}],
      "animations": {"a": {
        "bones": {"root": {"rotate": [{"time": 0, "angle": 0, "curve": 0, "c2": 0, "c3": 0, "c4": 1}, {"time": 1, "angle": 80}]}},
        "deform": {"default": {"s": {"m": [{"time": 0}, {"time": 2, "vertices": [1, 1]}]}}}
      }}
    })";
    LogCapture log;
    auto loaded = loadFixture(json);
    ASSERT_NE(loaded.data, nullptr);
    // The index is reached only when the check fails, and then there is at least one line.
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    EXPECT_EQ(loaded.data->skins.size(), 2u);
    // A listed skin with no attachments is still kept and can be found by name.
    EXPECT_NE(loaded.data->findSkin("other"), nullptr);
    EXPECT_EQ(loaded.data->slots[0]->blendMode, BlendMode::Additive);
    const Animation* animation = loaded.data->findAnimation("a");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getTimelines().size(), 2u);
    // The duration is the latest key of any timeline: the deform ends at 2, after the rotation at
    // 1. The deform key at time 0 has no vertices and is accepted too.
    EXPECT_FLOAT_EQ(animation->getDuration(), 2.0f);
}

// The declared version decides: 2.x reads quietly, 3.x reads with one warning naming the
// version and what it cannot show, 4.x and later are refused (their curves and meshes would be
// misread).
TEST(SkeletonJsonTest, OtherGenerationsAreNamedInOneWarning) {
    // Uses four things that the warning has to name together: a sheared bone, a transform
    // constraint, a clipping attachment and a shear timeline. None of them may stop the load.
    const std::string body = R"("bones": [{"name": "root"}, {"name": "b", "parent": "root", "shearX": 10}],
      "slots": [{"name": "s", "bone": "b", "attachment": "head"}],
      "transform": [{"name": "t", "bones": ["b"], "target": "root"}],
      "skins": {"default": {"s": {"head": {"width": 16, "height": 16},
                                  "clip": {"type": "clipping", "end": "s", "vertices": [0, 0, 1, 0, 1, 1]}}}},
      "animations": {"a": {"bones": {"b": {"shear": [{"time": 0, "x": 1}]}}}})";
    // Uses nothing beyond the basic layout, so with it the outcome depends on the declared version
    // alone.
    const std::string plain =
        R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "head"}],
      "skins": {"default": {"s": {"head": {"width": 16, "height": 16}}}})";
    struct Case {
        std::string version;
        std::string body;
        bool reads;
        std::vector<std::string> warningParts;  // empty: no warning at all
    };
    const Case cases[] = {
        {"2.1.27", plain, true, {}},
        {"", plain, true, {}},
        {"3.8.99",
         body,
         true,
         {"3.8.99", "transform constraints", "bone shear", "clipping", "timeline of unknown type shear"}},
        {"3.6.53", plain, true, {"3.6.53", "every part it uses was understood"}},
        {"4.1.17", plain, false, {"4.1.17", "is not read"}},
    };
    for (const Case& c : cases) {
        // An empty version leaves out the whole "skeleton" object, which tests a file that
        // declares nothing and must read quietly.
        const std::string json =
            "{" + (c.version.empty() ? "" : R"("skeleton": {"spine": ")" + c.version + R"("},)") + c.body + "}";
        std::vector<std::string> warnings;
        // Only lines tagged "Skeleton" at warning level or above are kept, so informational lines
        // and other tags do not disturb the count of one.
        logSetSink([&](LogPriority priority, const std::string& tag, const std::string& text) {
            if (tag == "Skeleton" && priority >= LogPriority::Warn) warnings.push_back(text);
        });
        auto loaded = loadFixture(json);
        // The sink refers to this pass's local list, so it has to go before the list does.
        logSetSink(nullptr);
        EXPECT_EQ(loaded.data != nullptr, c.reads) << c.version;
        if (c.warningParts.empty()) {
            EXPECT_TRUE(warnings.empty()) << c.version << ": " << warnings[0];
            continue;
        }
        // Stops the test on a wrong count, since the loop below reads the first warning.
        ASSERT_EQ(warnings.size(), 1u) << c.version;
        for (const std::string& part : c.warningParts) {
            EXPECT_NE(warnings[0].find(part), std::string::npos) << part << " in " << warnings[0];
        }
    }
}

TEST(SkeletonJsonTest, MissingFileFailsWithOneLogLine) {
    // Only the region table is needed, so no textures are loaded. The reader is given a bare
    // pointer, and the atlas stays in scope for as long as the reader is used.
    auto atlas = Atlas::createWithoutTextures(test::kFixtureAtlas);
    auto reader = SkeletonJson::create(atlas.get());
    LogCapture log;
    EXPECT_EQ(reader->readSkeletonDataFile("no/such/skeleton.json"), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
    // Without an atlas there is no reader at all. This comes after the log count, so it has no
    // part in the one line expected above.
    EXPECT_EQ(SkeletonJson::create(nullptr), nullptr);
}

}  // namespace
}  // namespace engine::spine
