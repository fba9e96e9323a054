// The structure check that stands before the import library: a sound model passes, and each
// broken reference or missing part is refused with its reason.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/sprite3d/GltfCheck.h"
#include "tests/engine/sprite3d/ModelFixture.h"

namespace {

// Callers that don't need the reason may leave out why; a local string then takes it, so the check
// is given a real string in either case.
bool passes(const std::string& text, std::string* why = nullptr) {
    std::string ignored;
    return engine::checkGltfStructure(reinterpret_cast<const uint8_t*>(text.data()), text.size(), why ? why : &ignored);
}

// Changes the first match only. A missing match fails the test but returns the text unchanged,
// since EXPECT does not stop the caller.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(GltfCheckTest, BrokenReferencesAreRefused) {
    const std::string good = sprite3dtest::gltf::write(sprite3dtest::twoBoxes());
    ASSERT_TRUE(passes(good));
    struct Case {
        const char* what;
        std::string from, to;
        const char* reason;
    };
    // Each row makes one edit to a sound model and names the exact reason expected. Misspelt keys
    // remove a member while the JSON stays well formed. Mesh index 2 is the first one out of
    // range, as the model has meshes 0 and 1. The sampler row gives input the value 1000 and moves
    // the old value to an unused member "x".
    const Case cases[] = {
        {"version 1", "\"version\":\"2.0\"", "\"version\":\"1.0\"", "not glTF 2.0"},
        {"scene node out of range", "\"scenes\":[{\"nodes\":[0]}]", "\"scenes\":[{\"nodes\":[9]}]", "scene node"},
        {"mesh out of range", "\"mesh\":1", "\"mesh\":2", "node reference out of range"},
        {"negative child", "\"children\":[1,2]", "\"children\":[1,-2]", "node reference out of range"},
        {"no primitives", "\"primitives\":", "\"primitivez\":", "mesh without primitives"},
        {"attribute out of range", "\"POSITION\":0", "\"POSITION\":99", "primitive attribute out of range"},
        {"no positions", "\"POSITION\":0,", "", "primitive without positions"},
        {"accessor past its view", "\"count\":24,", "\"count\":2400,", "accessor outside its view"},
        {"view past its buffer", "\"byteOffset\":0,", "\"byteOffset\":99999999,", "buffer view outside its buffer"},
        {"unknown component type", "\"componentType\":5126", "\"componentType\":7", "accessor component type"},
        {"channel without target", "\"target\":", "\"tcrget\":", "animation channel incomplete"},
        {"channel node out of range", "\"node\":2,\"path\"", "\"node\":5,\"path\"", "animation channel incomplete"},
        {"sampler out of range", "\"input\":", "\"input\":1000,\"x\":", "animation sampler out of range"},
        {"scene out of range", "\"scene\":0", "\"scene\":3", "scene out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(passes(replaced(good, c.from, c.to), &why));
        EXPECT_EQ(why, c.reason);
    }
    // Input that is no complete model at all; only the refusal is checked, not its reason. The
    // binary header is built with an explicit length of 12, because a string made from the literal
    // alone would end at its first zero byte.
    for (const std::string& bad : {std::string(""), std::string("{}"), std::string("[1,2]"), good.substr(0, 100),
                                  std::string("glTF\x02\0\0\0\x10\0\0\0", 12)}) {
        EXPECT_FALSE(passes(bad));
    }
}

}  // namespace
