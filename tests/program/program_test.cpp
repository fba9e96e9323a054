// The `tamvo` program as a newcomer meets it: options, viewers and their error cases, run as a
// separate process with its exit status, its output and the screenshot it writes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/formats/Base64.h"
#include "engine/renderer/Image.h"
#include "tests/support/Deflate.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TiffFixture.h"

namespace engine {
namespace {

// What one run of the program leaves behind. The status stays -1 unless the command ended
// normally.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// text check and not as an error here.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before the program is started.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The pixels run row by row and must number w * h. A failed ASSERT leaves only this helper, not
// the test that called it.
void writePng(const std::string& path, int w, int h, const std::vector<Color4B>& pixels) {
    std::vector<uint8_t> rgba;
    for (const Color4B& p : pixels) rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(image->initWithRawData(rgba.data(), rgba.size(), w, h, 4, false));
    ASSERT_TRUE(image->saveToFile(path));
}

std::string gzipBase64(const std::vector<uint8_t>& data) {
    const std::vector<uint8_t> out = engine::test::deflateBytes(data, 31);
    return base64Encode(out.data(), out.size());
}

// Start and finish colours are the same and name only red and alpha, so a white picture is
// expected to come out red. This is why the viewer test looks for red pixels in the burst.
std::string particlePlist(float life, float lifeVariance, const std::string& texture) {
    std::string s = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    auto real = [&](const char* key, float v) {
        s += std::string("<key>") + key + "</key><real>" + std::to_string(v) + "</real>";
    };
    real("maxParticles", 120);
    real("particleLifespan", life);
    real("particleLifespanVariance", lifeVariance);
    real("duration", 0.05f);
    real("speed", 150);
    real("angleVariance", 180);
    real("startParticleSize", 24);
    real("finishParticleSize", 24);
    real("startColorRed", 1);
    real("startColorAlpha", 1);
    real("finishColorRed", 1);
    real("finishColorAlpha", 1);
    return s + "<key>textureImageData</key><string>" + texture + "</string></dict></plist>";
}

// Each test gets its own folder with a small set of made-up assets, runs the real program inside
// it, and judges the result by exit status, captured text and the pixels of the saved screenshots.
// The colours are plain red, blue and white so that a simple threshold can tell them apart.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // File names are appended directly to the folder's path, which therefore has to end in a
        // separator.
        const std::string& d = dir.path();
        // A skeleton with one red picture, a named skin and one animation.
        writePng(d + "fig.png", 4, 4, std::vector<Color4B>(16, Color4B(255, 0, 0, 255)));
        writeFile(d + "fig.atlas",
                  "\nfig.png\nsize: 4,4\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
                  "pic\n  rotate: false\n  xy: 0, 0\n  size: 4, 4\n  orig: 4, 4\n  offset: 0, 0\n  index: -1\n");
        // The "red" skin is empty but still has to be listed by name. The last key of "wave" is at
        // time 1, which gives the 1.00 s in the expected --list output.
        writeFile(d + "fig.json",
                  R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "pic"}],
                      "skins": {"default": {"s": {"pic": {"width": 40, "height": 40}}}, "red": {}},
                      "animations": {"wave": {"bones": {"root": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 200}]}}}}})");
        // A burst emitter whose picture is an embedded gzip'd TIFF.
        const std::string tiff =
            gzipBase64(test::makeTiff(8, 8, std::vector<Color4B>(64, Color4B(255, 255, 255, 255)), true, true));
        writeFile(d + "burst.plist", particlePlist(0, 10, tiff));
        // "@@@" is not valid base64, so this emitter parses as a plist but has no usable picture.
        writeFile(d + "broken.plist", particlePlist(1, 0, "@@@"));
        // A sheet of two frames: red on the left, blue on the right.
        std::vector<Color4B> sheet;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x) sheet.push_back(x < 8 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255));
        }
        writePng(d + "sheet.png", 16, 8, sheet);
        // Only the x of the frame varies: frame("right.png", 8) yields {{8,0},{8,8}}, the blue
        // half of the sheet.
        auto frame = [](const char* name, int x) {
            return std::string("<key>") + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) +
                   ",0},{8,8}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                   "<key>sourceColorRect</key><string>{{0,0},{8,8}}</string><key>sourceSize</key><string>{8,8}</"
                   "string></dict>";
        };
        writeFile(d + "sheet.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
                                         frame("left.png", 0) + frame("right.png", 8) +
                                         "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                                         "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>");
        // A bitmap font with one letter, a white block.
        writePng(d + "block.png", 16, 16, std::vector<Color4B>(256, Color4B(255, 255, 255, 255)));
        // Character 65 is "A", the one letter this font can draw, which is why the viewer test
        // asks for "AAA". An advance of 18 for a 16-wide block leaves a gap of 2 between letters.
        writeFile(d + "block.fnt",
                  "info face=\"block\" size=16\ncommon lineHeight=16 base=16 scaleW=16 scaleH=16 pages=1\n"
                  "page id=0 file=\"block.png\"\nchars count=1\n"
                  "char id=65 x=0 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=18 page=0 chnl=15\n");
        writeFile(d + "notes.txt", "not a font");
        // An isometric map of red tiles on a blue background; a hexagonal one.
        std::vector<Color4B> tile;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Cuts a diamond out of the 16x8 tile. Pixel (7,3) gives 0.06 + 0.13 = 0.19 and is
                // red; corner (0,0) gives 0.94 + 0.88 = 1.81 and stays transparent, so that the
                // map's blue background can show around the tiles.
                const bool inside = std::abs(x - 7.5f) / 8.0f + std::abs(y - 3.5f) / 4.0f <= 1.0f;
                tile.push_back(inside ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 0, 0));
            }
        }
        writePng(d + "tile.png", 16, 8, tile);
        const std::string tileset =
            "<tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"8\"><image source=\"tile.png\"/></tileset>";
        writeFile(d + "iso.tmx",
                  "<map orientation=\"isometric\" backgroundcolor=\"#0000ff\" width=\"4\" height=\"4\" "
                  "tilewidth=\"16\" tileheight=\"8\">" +
                      tileset +
                      "<layer name=\"g\" width=\"4\" height=\"4\"><data encoding=\"csv\">"
                      "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1</data></layer></map>");
        writeFile(d + "hex.tmx",
                  "<map orientation=\"hexagonal\" width=\"4\" height=\"4\" tilewidth=\"16\" "
                  "tileheight=\"8\"></map>");
    }
    // countPixels loads its images through a create function that leaves them to the autorelease
    // pool; clearing it here keeps them from piling up from test to test.
    void TearDown() override { AutoreleasePool::current().clear(); }

    // Runs the program headless on a small frame from `cwd` (the test folder by default).
    Outcome run(const std::vector<std::string>& args, bool headlessRun = true) {
        // The shell changes into the test folder first, so relative names in the arguments and in
        // the program's output belong there. Arguments are wrapped in single quotes, which allows
        // spaces but means that an argument must not contain a single quote itself.
        std::string command = "cd '" + dir.path() + "' && '" TAMVO_PROGRAM "'";
        // The defaults come before the test's own arguments, so a case such as "--frames 20"
        // relies on the later value replacing the 3. Pass false when the arguments have to stand
        // alone.
        if (headlessRun) command += " --headless --frames 3 --window 200x200";
        for (const std::string& a : args) command += " '" + a + "'";
        // Both files are overwritten by each run, so they are read into the Outcome before
        // returning.
        command += " >'" + dir.path() + "stdout.txt' 2>'" + dir.path() + "stderr.txt'";
        Outcome o;
        const int raw = std::system(command.c_str());
        // std::system returns a wait status and not the exit code, so the code has to be unpacked
        // before it can be compared with 1 or 2.
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = readAll(dir.path() + "stdout.txt");
        o.err = readAll(dir.path() + "stderr.txt");
        return o;
    }

    // Pixels of a screenshot that `match` accepts.
    template <typename Match>
    int countPixels(const std::string& file, Match match) {
        Image* shot = Image::createWithImageFile(dir.path() + file);
        // A picture that cannot be loaded counts as -1, so a check for more than 0 fails for a
        // missing file too. With a matcher that accepts everything, countPixels becomes a test
        // that the screenshot exists and can be read.
        if (!shot) return -1;
        int n = 0;
        for (int y = 0; y < shot->getHeight(); ++y) {
            for (int x = 0; x < shot->getWidth(); ++x) n += match(shot->getPixel(x, y)) ? 1 : 0;
        }
        return n;
    }

    test::TempFolder dir;
};

// The table separates two kinds of refusal: status 2 for a command line that makes no sense, and
// status 1 for a well-formed request whose file or content cannot be used.
TEST_F(ProgramTest, RefusalsExitWithTheReason) {
    // Every part has to appear somewhere in the error text, in any order, so the wording between
    // the parts is free to change.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> errParts;
    };
    const Case cases[] = {
        {{"--bogus"}, 2, {"unknown option \"--bogus\"", "--help"}},
        {{"--demo", "nope"}, 2, {"unknown demo \"nope\"", "framework", "scroll"}},
        {{"--text", "hi"}, 2, {"--text goes with --font"}},
        {{"--list"}, 2, {"go with --skeleton"}},
        {{"--map", "iso.tmx", "--particle", "burst.plist"}, 2, {"one at a time"}},
        {{"--pet", "7"}, 2, {"--pet needs a pet from 1 to 6, not \"7\""}},
        {{"--pet", "2", "--map", "iso.tmx"}, 2, {"one at a time"}},
        {{"--window", "9000x9000"}, 2, {"9000x9000", "larger than the largest picture"}},
        {{"--gl", "vulkan"}, 2, {"--gl needs auto, desktop or gles2, not \"vulkan\""}},
        {{"--skeleton", "missing.json"}, 1, {"skeleton file missing.json not found"}},
        {{"--skeleton", "fig.json", "--atlas", "none.atlas"}, 1, {"atlas file none.atlas not found"}},
        {{"--skeleton", "fig.json", "--animation", "jump"}, 1, {"no animation \"jump\"", "(there are: wave)"}},
        {{"--skeleton", "fig.json", "--skin", "hat"}, 1, {"no skin \"hat\"", "(there are: default, red)"}},
        {{"--particle", "missing.plist"}, 1, {"particle file missing.plist not found"}},
        {{"--particle", "broken.plist"}, 1, {"W/Particle", "textureImageData", "cannot be shown"}},
        {{"--sprite-frames", "missing.plist"}, 1, {"sprite-frame file missing.plist not found"}},
        {{"--font", "notes.txt"}, 1, {"neither a bitmap font"}},
        {{"--font", "missing.ttf"}, 1, {"font file missing.ttf not found"}},
        {{"--map", "hex.tmx"}, 1, {"W/TMX", "orientation 'hexagonal' is not supported", "cannot be shown"}},
        {{"--skeleton", "folder.json"}, 1, {"skeleton file ", "folder.json is a folder, not a file"}},
        {{"--map", "folder.json"}, 1, {"map file ", "folder.json is a folder, not a file"}},
        {{"--skeleton", "huge.json", "--atlas", "fig.atlas"},
         1,
         {"huge.json is 1 GiB, over the 64 MiB limit for skeleton files"}},
        {{"--scene", "0"}, 2, {"--scene needs 1 (welcome)", "not \"0\""}},
        {{"--scene", "5"}, 2, {"--scene needs", "not \"5\""}},
        {{"--scene", "two"}, 2, {"--scene needs", "not \"two\""}},
        {{"--scene", "3", "--data", "7"}, 2, {"--data needs a pet number from 1 to 6", "not \"7\""}},
        {{"--scene", "3", "--data", "0"}, 2, {"--data needs a pet number"}},
        {{"--scene", "2", "--data", "3"}, 2, {"--data goes with --scene 3"}},
        {{"--data", "3"}, 2, {"--data goes with --scene 3"}},
        {{"--scene", "2", "--demo", "paint"}, 2, {"does not go with --demo"}},
    };
    // A folder where a file is named, and a sparse file of 1 GiB: refused before reading.
    ASSERT_TRUE(std::filesystem::create_directory(dir.path() + "folder.json"));
    { std::ofstream(dir.path() + "huge.json").close(); }
    // 1ULL << 30 is 1,073,741,824 bytes, sixteen times the 64 MiB limit named in the expected
    // message.
    std::filesystem::resize_file(dir.path() + "huge.json", 1ULL << 30);
    for (const Case& c : cases) {
        const Outcome o = run(c.args);
        std::string line;
        // The joined arguments label a failure, since all cases share the same checks, and they
        // also pick out the special case below.
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(o.status, c.status) << line << o.err;
        for (const std::string& part : c.errParts) EXPECT_NE(o.err.find(part), std::string::npos) << line << o.err;
        // True when the line starts with this text. No atlas was named in that case, so the
        // message must speak of the missing skeleton alone and not add a complaint about an atlas.
        if (line.rfind("--skeleton missing", 0) == 0) {
            EXPECT_EQ(o.err.find("atlas"), std::string::npos) << o.err;
        }
    }
}

TEST_F(ProgramTest, TheGlOptionChoosesTheContextAndBothDrawTheDemo) {
    for (const char* api : {"desktop", "gles2"}) {
        // Each context writes its own picture, so the second run cannot pass on the screenshot
        // left by the first.
        const std::string shot = std::string("demo-") + api + ".png";
        const Outcome o = run({"--gl", api, "--demo", "engine", "--shot", shot});
        EXPECT_EQ(o.status, 0) << o.err;
        // The startup text must name the context actually asked for, as in ", gles2 GL ", so
        // falling back to the other one without notice would fail here.
        EXPECT_NE(o.err.find(std::string(", ") + api + " GL "), std::string::npos) << o.err;
        // Something was drawn over the clear colour.
        EXPECT_GT(countPixels(shot, [](const Color4B& c) { return c.r > 200 || c.g > 200 || c.b > 200; }), 100) << api;
    }
}

TEST_F(ProgramTest, HelpAndListPrintAndStop) {
    // Runs without the headless defaults: --help has to print and end by itself, with no frame
    // limit to stop it.
    Outcome help = run({"--help"}, false);
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--headless",  "--frames",    "--shot",          "--autoplay",      "--assets",   "--window",
          "--demo NAME", "--open-urls", "--camera-image",  "--dialog-answer", "--skeleton", "--atlas",
          "--animation", "--skin",      "--premultiplied", "--list",          "--particle", "--sprite-frames",
          "--font",      "--text",      "--map",           "--pet N",         "--demo framework", "--scene N", "--data D",      "--pets N",   "--pictures", "--gl API"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    // Relative to the current folder.
    Outcome list = run({"--skeleton", "fig.json", "--list"}, false);
    EXPECT_EQ(list.status, 0) << list.err;
    // Compared as a whole, so the order of the sections, the separators and the two decimals of
    // the duration are all fixed by this line.
    EXPECT_EQ(list.out, "version: not given\nskins: default, red\nanimations: wave (1.00 s)\nslots: s\nbones: root\n");
}

TEST_F(ProgramTest, ViewersDrawTheirFileAndNameTheirScreenshot) {
    auto red = [](const Color4B& c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    auto blue = [](const Color4B& c) { return c.b > 200 && c.r < 60 && c.g < 60; };
    auto white = [](const Color4B& c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    struct Case {
        std::vector<std::string> args;
        const char* shot;
        // Plain function pointers, so the colour tests above must stay free of captures to convert
        // to them.
        std::vector<bool (*)(const Color4B&)> shows;
    };
    // No case passes --shot, so the program has to build the name from the viewer and the file's
    // stem: --map with iso.tmx gives out/map-iso.png. The DejaVu case needs that font installed at
    // the given path.
    const Case cases[] = {
        {{"--skeleton", "fig.json"}, "out/skeleton-fig.png", {red}},
        {{"--particle", "burst.plist", "--frames", "20"}, "out/particle-burst.png", {red}},
        {{"--sprite-frames", "sheet.plist"}, "out/sprite-frames-sheet.png", {red, blue}},
        {{"--font", "block.fnt", "--text", "AAA"}, "out/font-block.png", {white}},
        {{"--font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "--text", "Hello"},
         "out/font-DejaVuSans.png",
         {white}},
        {{"--map", "iso.tmx"}, "out/map-iso.png", {red, blue}},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.args);
        ASSERT_EQ(o.status, 0) << c.shot << o.err;
        // The frame is 200x200, so 200 pixels are half a percent of it: enough to rule out stray
        // pixels without fixing the layout.
        for (auto shows : c.shows) EXPECT_GT(countPixels(c.shot, shows), 200) << c.shot;
    }
    // None of them took the default run's picture.
    EXPECT_FALSE(std::ifstream(dir.path() + "out/tamvo.png").good());
    // An explicit --shot must win over the name the viewer would have chosen.
    const Outcome asked = run({"--map", "iso.tmx", "--shot", "mine.png"});
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_GT(countPixels("mine.png", red), 200);
}

TEST_F(ProgramTest, TheGroomingSceneIsPlayedThroughWithAPictureOfEveryTool) {
    // An unset or empty variable falls back to the current folder. The path is made absolute
    // because run() starts the program from the test folder, where a relative one would point
    // elsewhere.
    const char* binary = std::getenv("TAMVO_BINARY_DIR");
    const std::string assets =
        std::filesystem::absolute(std::filesystem::path(binary && *binary ? binary : ".") / "assets").string();
    if (!std::ifstream(assets + "/game/PetClearTool.txt").good()) GTEST_SKIP() << "no asset pack in " << assets;
    // The arguments are complete in themselves: the defaults of run() would add a limit of 3
    // frames, while this playthrough goes on through every tool.
    const Outcome o = run({"--headless", "--window", "270x480", "--assets", assets, "--scene", "3", "--data", "3",
                           "--autoplay", "--shot", "groom/final.png"},
                          false);
    ASSERT_EQ(o.status, 0) << o.err;
    // Both streams are joined, so the checks below do not depend on which of them a message was
    // written to.
    const std::string log = o.out + o.err;
    // Pet 3's tools, in the order of the third line of the generated sequence file.
    std::istringstream lines(readAll(assets + "/game/PetClearTool.txt"));
    std::string line;
    for (int n = 0; n < 3; ++n) std::getline(lines, line);
    std::istringstream ids(line);
    // The position in this list is the tool id, so 0 is the ball and 17 the last entry. The order
    // must match the ids in the sequence file, and the upper bound of 18 below must follow the
    // length of the list.
    const char* const names[] = {"ball",   "bottle",  "brush",        "clipper",     "dryer",        "nailClipper",
                                 "nozzle", "pencil",  "pipe",         "razor",       "scissors_all", "vail_nose",
                                 "woodenBrush", "vail_all", "scissors_body", "clipper_face", "scissors_ear",
                                 "vail_beardBubble"};
    int turn = 0, id = 0;
    while (ids >> id) {
        ++turn;
        // These two checks stop the test before an id outside the list could index it.
        ASSERT_GE(id, 0);
        ASSERT_LT(id, 18);
        char file[96];
        // Turns count from 1 and are padded to two digits: the brush (id 2) as third tool gives
        // groom/groom-pet3-03-brush.png.
        std::snprintf(file, sizeof file, "groom/groom-pet3-%02d-%s.png", turn, names[id]);
        EXPECT_GT(countPixels(file, [](const Color4B&) { return true; }), 0) << file;
        EXPECT_NE(log.find("(" + std::string(names[id]) + "): touch"), std::string::npos) << names[id];
    }
    // With an empty sequence the loop above would check nothing and the count below could match at
    // 0, so at least one tool is required.
    ASSERT_GT(turn, 0);
    size_t finished = 0;
    // Counts the occurrences of the marker, resuming one character after each hit. The total must
    // equal the number of tools, so one that never finishes or reports twice is noticed.
    for (size_t at = log.find(", finished"); at != std::string::npos; at = log.find(", finished", at + 1)) ++finished;
    EXPECT_EQ(finished, static_cast<size_t>(turn));
    EXPECT_NE(log.find("grooming over"), std::string::npos);
    EXPECT_GT(countPixels("groom/final.png", [](const Color4B&) { return true; }), 0);
}

TEST_F(ProgramTest, AfterGroomingThePetIsDressedPhotographedAndSavedToTheAlbum) {
    const char* binary = std::getenv("TAMVO_BINARY_DIR");
    const std::string assets =
        std::filesystem::absolute(std::filesystem::path(binary && *binary ? binary : ".") / "assets").string();
    if (!std::ifstream(assets + "/game/PetClearTool.txt").good()) GTEST_SKIP() << "no asset pack in " << assets;
    const Outcome o = run({"--headless", "--window", "270x480", "--assets", assets, "--scene", "3", "--data", "4",
                           "--autoplay", "--shot", "visit/final.png"},
                          false);
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string log = o.out + o.err;
    // The leading newline ties the match to the start of a line, so "E/" in the middle of a path
    // or message does not count.
    EXPECT_EQ(log.find("\nE/"), std::string::npos) << log;
    EXPECT_NE(log.find("pet 4 dressed, photographed and saved"), std::string::npos);
    // The names carry the step number, so a step that is dropped, renamed or moved to another
    // place in the visit shows up as a missing picture.
    for (const char* shot : {"pet4-dress-00-bar", "pet4-dress-01-Tattoo", "pet4-dress-02-Ornament", "pet4-dress-03-Hair",
                             "pet4-dress-04-Hat", "pet4-dress-05-Cloth", "pet4-dress-06-Shoes", "pet4-photo-01-set",
                             "pet4-photo-02-chooser", "pet4-photo-03-background-4", "pet4-photo-04-photo",
                             "pet4-photo-05-closed"}) {
        EXPECT_GT(countPixels(std::string("visit/") + shot + ".png", [](const Color4B&) { return true; }), 0) << shot;
    }
    // Headless, the album is a folder next to the screenshots; the log names the photo.
    const std::string marker = "photo saved to the album: ";
    const size_t at = log.find(marker);
    ASSERT_NE(at, std::string::npos);
    // Takes the text between the marker and the end of its line. With the 26-character marker at
    // 100 and the newline at 150, that is 24 characters from 126. Without a newline the length is
    // huge and substr stops at the end of the log.
    const std::string photo = log.substr(at + marker.size(), log.find('\n', at) - at - marker.size());
    EXPECT_EQ(std::filesystem::path(photo).parent_path().filename(), "Furbelow");
    EXPECT_EQ(std::filesystem::path(photo).extension(), ".jpg");
    // A relative path is meant from the program's working folder, which is the test folder, so it
    // gets that prefix before the check.
    EXPECT_TRUE(std::filesystem::exists(photo[0] == '/' ? photo : dir.path() + photo)) << photo;
}

}  // namespace
}  // namespace engine
