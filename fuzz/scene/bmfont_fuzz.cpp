// A bitmap-font description, and text laid out with its advances. The input is the .fnt text,
// optionally followed by a line "---" and the text to lay out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/label/BMFontConfiguration.h"
#include "engine/scene/label/TextLayout.h"
#include "engine/scene/label/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view fnt = input;
    std::string_view text = "Hello, world\nsecond line";
    // The first separator wins and its five characters belong to neither half: "abc\n---\nhi"
    // splits at 3, leaving "abc" as the font and "hi", from offset 8, as the text.
    size_t split = input.find("\n---\n");
    if (split != std::string_view::npos) {
        fnt = input.substr(0, split);
        text = input.substr(split + 5);
    }
    engine::BMFontConfiguration config;
    std::string error;
    if (!engine::BMFontConfiguration::parse(fnt, &config, &error)) return 0;

    std::u32string codes = engine::utf8::decode(text);
    // The result is dropped: the call is there to run the encoder over whatever the decoder made
    // of the text.
    engine::utf8::encode(codes);
    engine::TextLayoutParams params;
    params.lineHeight = static_cast<float>(config.getLineHeight());
    // The remainder varies the wrap width with the font: a scale width of 1000 wraps at 488.
    params.wrapWidth = static_cast<float>(config.getScaleW() % 512);
    // The input's length picks both alignments, so all nine pairs can be reached: size 7 gives
    // horizontal 1 and vertical 2.
    params.hAlignment = static_cast<engine::TextHAlignment>(size % 3);
    params.vAlignment = static_cast<engine::TextVAlignment>((size / 3) % 3);
    params.dimensions = engine::Size(static_cast<float>(config.getScaleH() % 300), 0.0f);
    engine::TextLayoutResult result = engine::layoutText(
        codes, params,
        [&config](char32_t c) {
            const engine::BMFontChar* ch = config.findChar(c);
            return ch ? static_cast<float>(ch->xAdvance) : 0.0f;
        },
        [&config](char32_t a, char32_t b) { return static_cast<float>(config.getKerning(a, b)); });
    for (const engine::TextLayoutLetter& letter : result.letters) {
        // An index counts decoded characters, not bytes of the text, so it is checked against
        // codes.
        if (letter.index >= codes.size()) __builtin_trap();
    }
    return 0;
}
