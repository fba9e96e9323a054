/*
 * Round-trips data through base64 and inflate, then pins down what a failing call leaves behind: a
 * false or error result, an emptied output vector and a single log line. Compressed input is made
 * on the spot by zlib, so the decoder faces real streams that the tests then cut, flip or extend.
 * The failure loops create a fresh log capture per input, which keeps lines from one bad input out
 * of the next count. The Quiet variants must report the same failures with an empty log.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/formats/Base64.h"
#include "engine/formats/Inflate.h"

namespace engine {
namespace {

// The sink holds a raw pointer to this object, so the destructor has to replace it before `lines`
// goes away. It installs an empty sink rather than the previous one, so captures should follow one
// another, not nest.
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

// The braces select the iterator-range constructor, since iterators do not convert to uint8_t; the
// result has one byte per character.
std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Compresses with zlib itself: windowBits 15 gives a zlib stream, 31 a gzip member.
std::vector<uint8_t> deflateWith(const std::vector<uint8_t>& input, int windowBits) {
    z_stream stream{};
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return a vector.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound depends on the stream's settings, so it is asked for after initialisation. A
    // buffer this large lets the single Z_FINISH call below reach Z_STREAM_END.
    std::vector<uint8_t> out(deflateBound(&stream, input.size()) + 32);
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cuts the unused tail, so the last bytes are the stream's own checksum; the damage test
    // relies on that.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(Base64Test, KnownVectorsBothWays) {
    // The lengths run through the possible remainders of three: "foob" leaves one byte over and
    // needs "==", "fooba" leaves two and needs "=".
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : vectors) {
        std::string_view p(plain);
        EXPECT_EQ(base64Encode(p.data(), p.size()), encoded);
        std::vector<uint8_t> decoded;
        ASSERT_TRUE(base64Decode(encoded, &decoded)) << encoded;
        EXPECT_EQ(decoded, bytesOf(p));
    }
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(base64Decode("Zm9v\n YmE", &decoded));  // wrapped and unpadded
    EXPECT_EQ(decoded, bytesOf("fooba"));

    // 256 is 85 groups of three plus one byte, so this covers the whole byte range and a padded
    // tail. `decoded` still holds "fooba", so the decoder must replace its output, not append.
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(base64Decode(base64Encode(all.data(), all.size()), &decoded));
    EXPECT_EQ(decoded, all);
}

TEST(Base64Test, InvalidTextFailsWithClearedOutputAndOneLogLine) {
    // A lone trailing character carries six bits, too few for a byte. The others have misplaced or
    // surplus padding, or characters outside the standard alphabet, '-' among them.
    for (const char* bad : {"Z", "Zm9vY", "Zg=a", "Zg===", "=Zg=", "Zm9v!", "Zm-v", "Z=g="}) {
        LogCapture log;
        // Starts non-empty so that the clearing can be seen.
        std::vector<uint8_t> out = {1, 2, 3};
        EXPECT_FALSE(base64Decode(bad, &out)) << bad;
        EXPECT_TRUE(out.empty()) << bad;
        EXPECT_EQ(log.lines.size(), 1u) << bad;
    }
    LogCapture log;
    std::vector<uint8_t> out;
    EXPECT_FALSE(base64DecodeQuiet("!", &out));
    EXPECT_TRUE(log.lines.empty());
}

TEST(InflateTest, InflatesZlibAndGzipIncludingSeveralMembers) {
    std::vector<uint8_t> plain;
    // Repeats every 251 bytes, so it packs well without being constant.
    for (int i = 0; i < 100000; ++i) plain.push_back(static_cast<uint8_t>((i * 7) % 251));
    std::vector<uint8_t> zlib = deflateWith(plain, 15);
    std::vector<uint8_t> gzip = deflateWith(plain, 31);
    EXPECT_TRUE(isZlibHeader(zlib.data(), zlib.size()));
    EXPECT_TRUE(isGzipHeader(gzip.data(), gzip.size()));

    for (const auto* packed : {&zlib, &gzip}) {
        std::vector<uint8_t> out;
        // The limit equals the plain size, so the output fills it exactly.
        ASSERT_EQ(inflateData(packed->data(), packed->size(), plain.size(), &out), InflateStatus::Ok);
        EXPECT_EQ(out, plain);
    }
    std::vector<uint8_t> twoMembers = gzip;
    std::vector<uint8_t> second = deflateWith(bytesOf("tail"), 31);
    twoMembers.insert(twoMembers.end(), second.begin(), second.end());
    std::vector<uint8_t> out;
    ASSERT_EQ(inflateData(twoMembers.data(), twoMembers.size(), 1 << 20, &out), InflateStatus::Ok);
    ASSERT_EQ(out.size(), plain.size() + 4);
    EXPECT_EQ(std::string(out.end() - 4, out.end()), "tail");

    std::vector<uint8_t> empty = deflateWith({}, 15);
    // An empty result fits a limit of 0, and the text left in `out` from the call above must go.
    ASSERT_EQ(inflateData(empty.data(), empty.size(), 0, &out), InflateStatus::Ok);
    EXPECT_TRUE(out.empty());
}

TEST(InflateTest, OutputBeyondTheMaximumIsRefused) {
    // 64 MiB of zeros pack into about 64 KiB: a small file that would expand without bound.
    std::vector<uint8_t> zeros(64 << 20, 0);
    std::vector<uint8_t> bomb = deflateWith(zeros, 31);
    ASSERT_LT(bomb.size(), 100u << 10);
    LogCapture log;
    std::vector<uint8_t> out;
    EXPECT_EQ(inflateData(bomb.data(), bomb.size(), 1 << 20, &out), InflateStatus::TooLarge);
    EXPECT_TRUE(out.empty());
    // Clearing a vector keeps its memory, so the capacity shows whether decoding stopped near the
    // 1 MiB limit or expanded far past it first.
    EXPECT_LT(out.capacity(), size_t(2) << 20);
    EXPECT_EQ(log.lines.size(), 1u);

    // The limit is inclusive.
    std::vector<uint8_t> exact = deflateWith(std::vector<uint8_t>(1000, 7), 15);
    EXPECT_EQ(inflateData(exact.data(), exact.size(), 1000, &out), InflateStatus::Ok);
    EXPECT_EQ(out.size(), 1000u);
    EXPECT_EQ(inflateData(exact.data(), exact.size(), 999, &out), InflateStatus::TooLarge);
}

TEST(InflateTest, DamagedStreamsAreCorruptWithOneLogLine) {
    std::vector<uint8_t> plain = bytesOf("hello hello hello hello, a stream to damage");
    std::vector<uint8_t> zlib = deflateWith(plain, 15);
    std::vector<uint8_t> gzip = deflateWith(plain, 31);

    std::vector<std::vector<uint8_t>> cases;
    cases.push_back({});
    cases.push_back(bytesOf("plain text, no header"));
    // The Adler-32 trailer is four bytes, so cutting five also loses the last byte of compressed
    // data.
    cases.push_back(std::vector<uint8_t>(zlib.begin(), zlib.end() - 5));  // truncated
    // The gzip header takes ten bytes here, which leaves two bytes of the packed data.
    cases.push_back(std::vector<uint8_t>(gzip.begin(), gzip.begin() + 12));
    std::vector<uint8_t> flipped = zlib;
    flipped[flipped.size() - 1] ^= 0xff;  // Adler-32 check fails
    cases.push_back(flipped);
    std::vector<uint8_t> trailing = zlib;
    trailing.push_back(0);
    cases.push_back(trailing);
    // Further gzip members may follow the first, but "xy" does not start one.
    std::vector<uint8_t> gzipGarbage = gzip;
    gzipGarbage.insert(gzipGarbage.end(), {'x', 'y'});
    cases.push_back(gzipGarbage);

    for (size_t i = 0; i < cases.size(); ++i) {
        LogCapture log;
        std::vector<uint8_t> out = {9};
        EXPECT_EQ(inflateData(cases[i].data(), cases[i].size(), 1 << 20, &out), InflateStatus::Corrupt) << "case " << i;
        EXPECT_TRUE(out.empty()) << "case " << i;
        EXPECT_EQ(log.lines.size(), 1u) << "case " << i;
    }
    LogCapture log;
    std::vector<uint8_t> out;
    EXPECT_EQ(inflateDataQuiet(cases[1].data(), cases[1].size(), 1 << 20, &out), InflateStatus::Corrupt);
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace engine
