/*
 * Reads property lists from memory and from files, and checks the values, the conversions between
 * kinds and the way failures are reported. Most cases hand `wrap` a bare value, which adds the XML
 * head and the plist element, and then parse it with `read`. Lookups on an absent key or index
 * give a none value instead of an error, so chains can run on without checks. A failed read gives
 * none and one log line, and values built in code must answer the same lookups as parsed ones.
 */
#include "engine/formats/Plist.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

// Collects log lines through a sink that points at this object. The destructor removes the sink
// first, since a later log call would otherwise write into a destroyed vector.
class LogCapture {
public:
    LogCapture() {
        logSetSink([this](LogPriority, const std::string& tag, const std::string& text) {
            lines.push_back(tag + ": " + text);
        });
    }
    ~LogCapture() { logSetSink({}); }
    std::vector<std::string> lines;
};

PlistValue read(const std::string& text) {
    return PlistValue::readBytes(text.data(), text.size());
}

// Adds the declaration, doctype and plist element, so a failing case can only be due to its body.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

TEST(PlistTest, ReadsEveryTypeAndNesting) {
    PlistValue root = read(wrap(R"(<dict>
  <key>name</key><string>Tom &amp; Jerry</string>
  <key>count</key><integer>-42</integer>
  <key>ratio</key><real>0.125</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>blob</key><data>
    AAEC
    /w==
  </data>
  <key>when</key><date>2000-02-29T12:34:56Z</date>
  <key>spaces</key><string>   </string>
  <key>cdata</key><string><![CDATA[<raw>]]></string>
  <!-- a comment is not a value -->
  <key>frames</key>
  <array>
    <dict><key>frame</key><string>{{0,0},{8,8}}</string><key>rotated</key><false/></dict>
    <array><integer>1</integer><real>2.5</real></array>
    <string/>
  </array>
</dict>)"));
    ASSERT_TRUE(root.isMap());
    // Ten keys; the XML comment between two entries does not count.
    EXPECT_EQ(root.getSize(), 10u);
    EXPECT_EQ(root.get("name").asString(), "Tom & Jerry");
    EXPECT_EQ(root.get("count").getType(), PlistValue::Type::Integer);
    EXPECT_EQ(root.get("count").asInteger(), -42);
    EXPECT_EQ(root.get("ratio").getType(), PlistValue::Type::Real);
    EXPECT_DOUBLE_EQ(root.get("ratio").asReal(), 0.125);
    EXPECT_EQ(root.get("on").getType(), PlistValue::Type::Bool);
    EXPECT_TRUE(root.get("on").asBool());
    // Asks with the fallback true, so false can only come from the file.
    EXPECT_FALSE(root.get("off").asBool(true));
    // "AAEC" decodes to 0, 1, 2 and "/w==" to 0xff; the line breaks and indentation inside the
    // element are skipped.
    EXPECT_EQ(root.get("blob").getData(), (std::vector<uint8_t>{0, 1, 2, 0xff}));
    EXPECT_EQ(root.get("when").getType(), PlistValue::Type::Date);
    // 29 February 2000 is day 11016 after the epoch: 11016 * 86400 + 45296 seconds for 12:34:56
    // gives 951827696.
    EXPECT_EQ(root.get("when").asDate(), 951827696);
    // Text made of spaces alone is kept, not trimmed as layout.
    EXPECT_EQ(root.get("spaces").asString(), "   ");
    EXPECT_EQ(root.get("cdata").asString(), "<raw>");

    const PlistValue& frames = root.get("frames");
    ASSERT_TRUE(frames.isArray());
    ASSERT_EQ(frames.getSize(), 3u);
    EXPECT_EQ(frames.at(0).get("frame").asString(), "{{0,0},{8,8}}");
    EXPECT_FALSE(frames.at(0).get("rotated").asBool(true));
    EXPECT_EQ(frames.at(1).at(0).asInt(), 1);
    EXPECT_DOUBLE_EQ(frames.at(1).at(1).asReal(), 2.5);
    EXPECT_TRUE(frames.at(2).isString());
    // An empty element is still a string, so the fallback "x" is not used.
    EXPECT_EQ(frames.at(2).asString("x"), "");

    // Missing keys, indexes and kinds are none all along a chain.
    EXPECT_TRUE(root.get("missing").get("deeper").at(3).isNone());
    EXPECT_TRUE(frames.at(99).isNone());
    EXPECT_EQ(root.find("missing"), nullptr);
    EXPECT_EQ(root.get("name").asInt(5), 5);
    EXPECT_TRUE(root.get("count").getData().empty());
}

TEST(PlistTest, ConversionsBetweenKinds) {
    PlistValue root = read(wrap(R"(<dict>
  <key>real</key><real>-2.75</real>
  <key>int</key><integer>9000000000</integer>
  <key>text</key><string> 12.5 </string>
  <key>word</key><string>twelve</string>
  <key>huge</key><integer>18446744073709551615</integer>
  <key>inf</key><real>+infinity</real>
</dict>)"));
    ASSERT_TRUE(root.isMap());
    EXPECT_EQ(root.get("real").asInt(), -2);
    // The 32-bit read clamps 9000000000 to 2147483647, while the 64-bit read below returns it
    // whole.
    EXPECT_EQ(root.get("int").asInt(), INT32_MAX);
    EXPECT_EQ(root.get("int").asInteger(), 9000000000);
    EXPECT_FLOAT_EQ(root.get("text").asFloat(), 12.5f);
    // The spaces around the number are ignored, then 12.5 is cut to 12.
    EXPECT_EQ(root.get("text").asInt(), 12);
    EXPECT_EQ(root.get("word").asInt(-1), -1);
    // 2^64 - 1 does not fit a signed 64-bit integer, so the value is kept as a real even though
    // the element says integer.
    EXPECT_EQ(root.get("huge").getType(), PlistValue::Type::Real);
    EXPECT_DOUBLE_EQ(root.get("huge").asReal(), 18446744073709551615.0);
    // Infinity clamps to the largest integer instead of giving the fallback.
    EXPECT_EQ(root.get("inf").asInteger(), INT64_MAX);
}

TEST(PlistTest, RepeatedKeysKeepTheLastAndMapsAreSorted) {
    PlistValue root =
        read(wrap("<dict><key>b</key><integer>1</integer><key>a</key><integer>2</integer>"
                  "<key>b</key><integer>3</integer></dict>"));
    ASSERT_EQ(root.getSize(), 2u);
    // "b" comes first in the text, so this order comes from sorting. Which "b" survives depends on
    // file order, so the sort must not lose track of it.
    EXPECT_EQ(root.getMap()[0].key, "a");
    EXPECT_EQ(root.getMap()[1].key, "b");
    EXPECT_EQ(root.get("b").asInt(), 3);
}

TEST(PlistTest, MalformedInputGivesNoneWithOneLogLine) {
    std::string nested;
    // `<=` opens one level more than kMaxDepth. The second loop closes them again, so depth is the
    // only thing wrong with this text.
    for (int i = 0; i <= PlistValue::kMaxDepth; ++i) nested += "<array>";
    for (int i = 0; i <= PlistValue::kMaxDepth; ++i) nested += "</array>";
    // Besides broken XML, these are well-formed texts with wrong content: no value or two values
    // at the top, a key without a value, a value without a key, an unknown element, and 29
    // February in a year that is not a leap year. The bad base64 must also come to one line,
    // although base64Decode logs a line by itself.
    const std::string cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key></plist>",
        wrap(""),
        wrap("<string>a</string><string>b</string>"),
        wrap("<dict><key>a</key></dict>"),
        wrap("<dict><string>no key</string></dict>"),
        wrap("<dict><key>a</key><foo/></dict>"),
        wrap("<integer>12x</integer>"),
        wrap("<integer></integer>"),
        wrap("<real>1.2.3</real>"),
        wrap("<data>!!!!</data>"),
        wrap("<data>QQ=A</data>"),
        wrap("<date>2023-02-29T00:00:00Z</date>"),
        wrap("<date>2023-01-01 00:00:00</date>"),
        wrap("<string>a<b/></string>"),
        wrap(nested),
    };
    for (const std::string& text : cases) {
        LogCapture log;
        EXPECT_TRUE(read(text).isNone()) << text;
        EXPECT_EQ(log.lines.size(), 1u) << text;
    }
}

TEST(PlistTest, ReadsFilesAndReportsMissingOnes) {
    test::TempFolder folder;
    std::string path = folder.path() + "p.plist";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(path) << wrap("<array><integer>5</integer></array>");
    PlistValue value = PlistValue::readFile(path);
    ASSERT_TRUE(value.isArray());
    EXPECT_EQ(value.at(0).asInt(), 5);

    // Each failure read by path writes one line, and that line names the file.
    std::ofstream(folder.path() + "broken.plist") << "<plist><array><integer>5</array>";
    // Well-formed XML with an unknown element, unlike "broken.plist", whose integer is never
    // closed. "missing.plist" is not written.
    std::ofstream(folder.path() + "wrong.plist") << wrap("<set/>");
    for (const char* name : {"missing.plist", "broken.plist", "wrong.plist"}) {
        LogCapture log;
        EXPECT_TRUE(PlistValue::readFile(folder.path() + name).isNone()) << name;
        ASSERT_EQ(log.lines.size(), 1u) << name;
        EXPECT_NE(log.lines[0].find(folder.path() + name), std::string::npos) << log.lines[0];
    }
}

TEST(PlistTest, DatesConvertBothWays) {
    struct Case {
        const char* text;
        int64_t seconds;
    };
    // 2147483648 is 2^31, one past a 32-bit count, and -1 is the second before the epoch. 1900 is
    // divisible by 100 but not by 400, so 1 March follows 28 February there.
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0},           {"1969-12-31T23:59:59Z", -1},
        {"2000-02-29T12:34:56Z", 951827696},   {"2038-01-19T03:14:08Z", 2147483648},
        {"1900-03-01T00:00:00Z", -2203891200},
    };
    for (const Case& c : cases) {
        int64_t seconds = 0;
        ASSERT_TRUE(parsePlistDate(c.text, &seconds)) << c.text;
        EXPECT_EQ(seconds, c.seconds) << c.text;
        // Formatting must restore the exact text, zero padding included.
        EXPECT_EQ(formatPlistDate(c.seconds), c.text);
    }
    int64_t ignored;
    // In order: a leap day that does not exist, month 13, hour 24, no final Z, and a month with
    // one digit.
    for (const char* bad : {"1900-02-29T00:00:00Z", "2001-13-01T00:00:00Z", "2001-01-01T24:00:00Z",
                            "2001-01-01T00:00:00", "2001-1-01T00:00:00Z"}) {
        EXPECT_FALSE(parsePlistDate(bad, &ignored)) << bad;
    }
}

TEST(PlistTest, BuiltValuesLookUpLikeReadOnes) {
    PlistValue map = PlistValue::makeMap();
    map.set("z", PlistValue::makeInteger(1));
    map.set("a", PlistValue::makeString("x"));
    // Replaces the first "z", so the size below is 3: "z", "a" and "list".
    map.set("z", PlistValue::makeInteger(2));
    PlistValue list = PlistValue::makeArray();
    list.push(PlistValue::makeBool(true));
    map.set("list", std::move(list));
    EXPECT_EQ(map.getSize(), 3u);
    EXPECT_EQ(map.get("z").asInt(), 2);
    EXPECT_TRUE(map.get("list").at(0).asBool());
    PlistValue text = PlistValue::makeString("s");
    text.set("k", PlistValue::makeInteger(1));  // not a map: ignored
    EXPECT_EQ(text.getSize(), 0u);
}

}  // namespace
}  // namespace engine
