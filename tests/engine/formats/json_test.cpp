/*
 * Parses small JSON texts and checks the resulting tree through its lookups, converting getters
 * and sibling links. Items belong to the document that parsed them, so each test keeps `doc` alive
 * while it follows pointers from the root. Getters fall back to the caller's value instead of
 * failing, which is why many expectations use a fallback that the text could not produce.
 * Malformed text must give a null document and one log line, and the last test looks at how the
 * arena holds large and dense documents.
 */
#include "engine/formats/Json.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture() {
        logSetSink([this](LogPriority, const std::string& tag, const std::string& text) {
            lines.push_back(tag + ": " + text);
        });
    }
    // The sink points into this object, so it is replaced before `lines` is destroyed.
    ~LogCapture() { logSetSink({}); }
    std::vector<std::string> lines;
};

TEST(JsonTest, LookUpIgnoresLetterCaseAndTakesTheFirstMatchInFileOrder) {
    auto doc = JsonDocument::create(R"({"Name": "first", "name": "second", "NAME": "third",
                                        "a[": 1, "Size": {"X": 5}})");
    ASSERT_NE(doc, nullptr);
    const JsonItem* root = doc->getRoot();
    EXPECT_STREQ(root->getString("name", "?"), "first");
    EXPECT_STREQ(root->getString("nAmE", "?"), "first");
    // The item keeps the spelling from the text, whatever case was asked for.
    EXPECT_STREQ(root->getItem("NAME")->getName(), "Name");
    EXPECT_EQ(root->getInt("SIZE", 0), 0);  // an object does not convert to a number
    // The lookup result goes straight into the free function, which also accepts null, so a
    // missing "size" would give the fallback.
    EXPECT_EQ(jsonGetInt(root->getItem("size"), "x", 0), 5);
    // Only letters fold: '[' and '{' differ by the same bit as 'A' and 'a'.
    EXPECT_EQ(root->getItem("a{"), nullptr);
    // '[' is 0x5B and '{' is 0x7B, so a fold that just sets bit 0x20 would confuse them. Here 'A'
    // folds to 'a' and the bracket matches itself.
    EXPECT_NE(root->getItem("A["), nullptr);
    // A prefix or an extension of a key is a different key.
    EXPECT_EQ(root->getItem("Nam"), nullptr);
    EXPECT_EQ(root->getItem("Names"), nullptr);
}

TEST(JsonTest, IntegerReadsTruncateTowardZeroAndClamp) {
    struct Case {
        const char* value;
        int expected;
    };
    // Fractions are cut, never rounded: 2147483647.9 stays at INT_MAX. 2147483648 and -2147483649
    // lie one step outside the int range, and 18446744073709551615 is 2^64 - 1, too big even for a
    // signed 64-bit integer.
    const Case cases[] = {
        {"1.7", 1},
        {"-1.7", -1},
        {"0.999", 0},
        {"-0.5", 0},
        {"12", 12},
        {"-12", -12},
        {"1e20", INT_MAX},
        {"-1e20", INT_MIN},
        {"2147483648", INT_MAX},
        {"-2147483649", INT_MIN},
        {"2147483647.9", INT_MAX},
        {"18446744073709551615", INT_MAX},
        {"true", 1},
        {"false", 0},
    };
    for (const Case& c : cases) {
        auto doc = JsonDocument::create(std::string("{\"v\": ") + c.value + "}");
        ASSERT_NE(doc, nullptr) << c.value;
        // 99 is not an expected value in the table, so a conversion that wrongly falls back is
        // noticed.
        EXPECT_EQ(doc->getRoot()->getInt("v", 99), c.expected) << c.value;
        EXPECT_EQ(doc->getRoot()->getItem("v")->asInt(), c.expected) << c.value;
    }
}

TEST(JsonTest, GettersGiveTheFallbackForMissingKeysAndValuesThatDoNotConvert) {
    auto doc =
        JsonDocument::create(R"({"s": "text", "n": 2.5, "i": 3, "t": true, "f": false, "z": null, "a": [1], "o": {}})");
    ASSERT_NE(doc, nullptr);
    const JsonItem* root = doc->getRoot();

    EXPECT_STREQ(root->getString("missing", "dflt"), "dflt");
    EXPECT_EQ(root->getInt("missing", 7), 7);
    EXPECT_FLOAT_EQ(root->getFloat("missing", 1.5f), 1.5f);
    EXPECT_TRUE(root->getBool("missing", true));

    EXPECT_STREQ(root->getString("s", "dflt"), "text");
    // A number is not turned into text; the string getter wants a string.
    EXPECT_STREQ(root->getString("n", "dflt"), "dflt");
    EXPECT_STREQ(root->getString("z", "dflt"), "dflt");
    EXPECT_EQ(root->getInt("s", 7), 7);
    EXPECT_EQ(root->getInt("z", 7), 7);
    EXPECT_EQ(root->getInt("a", 7), 7);
    EXPECT_FLOAT_EQ(root->getFloat("n", 0), 2.5f);
    EXPECT_FLOAT_EQ(root->getFloat("i", 0), 3.0f);
    EXPECT_FLOAT_EQ(root->getFloat("s", -1), -1.0f);
    EXPECT_TRUE(root->getBool("t", false));
    // The fallback is the opposite of the stored value, so the result must come from the text.
    EXPECT_FALSE(root->getBool("f", true));
    EXPECT_TRUE(root->getBool("i", false));
    EXPECT_TRUE(root->getBool("s", true));
    EXPECT_FALSE(root->getBool("o", false));

    // Null-safe chains.
    EXPECT_EQ(jsonGetItem(nullptr, "x"), nullptr);
    // getItem gives null for the missing key and jsonGetInt passes that on as its fallback, so a
    // chain needs no checks between steps.
    EXPECT_EQ(jsonGetInt(root->getItem("missing"), "X", 4), 4);
    EXPECT_STREQ(jsonGetString(nullptr, "x", "d"), "d");
    EXPECT_EQ(jsonGetSize(nullptr), 0u);
}

TEST(JsonTest, TreeHasTypesNamesChildrenAndSiblingsInFileOrder) {
    // The mark is a literal of its own because escapes are not processed inside a raw string.
    auto doc = JsonDocument::create(
        "\xEF\xBB\xBF"  // a byte-order mark is skipped
        R"({"n": null, "f": false, "t": true, "i": -42, "r": 0.25, "s": "a\"b\u00e9\u0000c",
            "arr": [10, "x", [], {"k": 1}], "obj": {"inner": [true]}, "big": 9223372036854775808})");
    ASSERT_NE(doc, nullptr);
    const JsonItem* root = doc->getRoot();
    EXPECT_EQ(root->getType(), JsonType::Object);
    EXPECT_FALSE(root->hasName());
    EXPECT_EQ(root->getNext(), nullptr);
    ASSERT_EQ(root->getSize(), 9u);

    // The last entry is Real because 9223372036854775808 is 2^63, one more than a signed 64-bit
    // integer can hold.
    const JsonType expected[] = {JsonType::Null,   JsonType::False, JsonType::True,   JsonType::Integer, JsonType::Real,
                                 JsonType::String, JsonType::Array, JsonType::Object, JsonType::Real};
    const char* names[] = {"n", "f", "t", "i", "r", "s", "arr", "obj", "big"};
    int index = 0;
    for (const JsonItem* item = root->getChild(); item; item = item->getNext(), ++index) {
        // Stops the test before the nine-entry tables are read past their end.
        ASSERT_LT(index, 9);
        EXPECT_EQ(item->getType(), expected[index]) << names[index];
        EXPECT_STREQ(item->getName(), names[index]);
        // Following the sibling links and indexing must reach the very same items.
        EXPECT_EQ(item, root->getAt(index));
    }
    EXPECT_EQ(index, 9);
    EXPECT_EQ(root->getAt(9), nullptr);

    EXPECT_EQ(root->getItem("i")->asInt64(), -42);
    EXPECT_DOUBLE_EQ(root->getItem("r")->asDouble(), 0.25);
    EXPECT_DOUBLE_EQ(root->getItem("big")->asDouble(), 9223372036854775808.0);
    // Seven bytes: a, the quote, b, two bytes of UTF-8 for U+00E9, a NUL and c. The explicit
    // length is needed because a view built from the literal alone would end at the NUL.
    EXPECT_EQ(root->getItem("s")->asStringView(), std::string_view("a\"b\xC3\xA9\0c", 7));

    const JsonItem* arr = root->getItem("arr");
    ASSERT_EQ(arr->getSize(), 4u);
    EXPECT_FALSE(arr->getAt(0)->hasName());
    EXPECT_EQ(arr->getAt(0)->asInt(), 10);
    EXPECT_STREQ(arr->getAt(1)->asString(), "x");
    EXPECT_EQ(arr->getAt(2)->getSize(), 0u);
    EXPECT_EQ(arr->getAt(2)->getChild(), nullptr);
    EXPECT_EQ(arr->getAt(3)->getInt("K", 0), 1);
    EXPECT_EQ(arr->getAt(3)->getNext(), nullptr);
    EXPECT_EQ(arr->getItem("0"), nullptr);  // elements have no names
    EXPECT_TRUE(root->getItem("obj")->getItem("inner")->getAt(0)->asBool());
    // The root, its nine members, four array elements, "k", "inner" and the true inside it: 1 + 9
    // + 4 + 1 + 1 + 1 = 17.
    EXPECT_EQ(doc->getItemCount(), 17u);
}

TEST(JsonTest, EmptyOrMalformedTextGivesNoneWithOneLogLine) {
    const std::string deep(JsonDocument::kMaxDepth + 1, '[');
    // The two texts with a NUL give their length, 5 and 6 bytes. Without it the first would end at
    // the NUL and become "{}", which is valid. Comments, single quotes, trailing commas and NaN
    // are refused too.
    const std::string cases[] = {
        "",
        "  \n\t",
        "{",
        "{\"a\":}",
        "[1,]",
        "{} x",
        "tru",
        "\"abc",
        "{'a': 1}",
        "[1 2]",
        "// c\n{}",
        "NaN",
        std::string("{}\0{}", 5),
        std::string("[\"a\0\"]", 6),
        deep + "1",
    };
    for (const std::string& text : cases) {
        LogCapture log;
        EXPECT_EQ(JsonDocument::create(text), nullptr) << text;
        // ASSERT, because the next line reads the first entry.
        ASSERT_EQ(log.lines.size(), 1u) << text;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(log.lines[0].rfind("Json: create: ", 0), 0u) << log.lines[0];
    }
    // The nesting limit itself is accepted.
    std::string atLimit = std::string(JsonDocument::kMaxDepth, '[') + std::string(JsonDocument::kMaxDepth, ']');
    EXPECT_NE(JsonDocument::create(atLimit), nullptr);
}

TEST(JsonTest, LargeDocumentUsesOneArenaBlockAndDisposeFreesIt) {
    std::string text = "[";
    for (int i = 0; i < 4000; ++i) {
        if (i) text += ",";
        // to_string writes a double with six decimals, so node 3 gets "1.500000", read back below
        // as 1.5f.
        text += "{\"Name\":\"node" + std::to_string(i) + "\",\"X\":" + std::to_string(i * 0.5) +
                ",\"Tag\":" + std::to_string(i) + ",\"Children\":[]}";
    }
    text += "]";
    auto doc = JsonDocument::create(text);
    ASSERT_NE(doc, nullptr);
    // One block for 4000 nodes means that parsing never had to grow the arena.
    EXPECT_EQ(doc->getArena().getBlockCount(), 1u);
    const JsonItem* root = doc->getRoot();
    ASSERT_EQ(root->getSize(), 4000u);
    EXPECT_STREQ(root->getAt(3999)->getString("name", ""), "node3999");
    EXPECT_EQ(root->getAt(1234)->getInt("tag", -1), 1234);
    EXPECT_FLOAT_EQ(root->getAt(3)->getFloat("x", 0), 1.5f);

    // Items live in the arena, so `root` and what was reached through it must not be used after
    // this.
    doc->dispose();
    EXPECT_EQ(doc->getRoot(), nullptr);
    EXPECT_EQ(doc->getArena().getReservedBytes(), 0u);

    // The densest shapes a text can have still fit the one block.
    std::string dense = "[0";
    // Two characters, ",1", add a whole item, so the text is tiny compared with its tree.
    for (int i = 0; i < 50000; ++i) dense += ",1";
    dense += "]";
    // 500 levels must stay within kMaxDepth, or create would return null.
    std::string nested = std::string(500, '[') + std::string(500, ']');
    std::string members = "{";
    // Members with an empty name and an empty object take six characters with the comma, and
    // repeated names are still stored as separate items.
    for (int i = 0; i < 20000; ++i) members += std::string(i ? "," : "") + "\"\":{}";
    members += "}";
    for (const std::string* text : {&dense, &nested, &members}) {
        auto shaped = JsonDocument::create(*text);
        ASSERT_NE(shaped, nullptr);
        // Prints just the start of the text, as the full ones run to many thousands of characters.
        EXPECT_EQ(shaped->getArena().getBlockCount(), 1u) << text->substr(0, 20);
    }
}

}  // namespace
}  // namespace engine
