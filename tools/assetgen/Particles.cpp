// Particle effects in the ".plist" particle format, with their textures. Some effects carry
// their texture inside the file ("textureImageData": base64 of the gzip-compressed PNG).
#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "DogModel.h"
#include "Draw.h"
#include "Json.h"
#include "Tasks.h"

namespace assetgen {

namespace {

// Compresses the whole input in a single deflate call, which works because the output buffer is
// sized for the worst case beforehand.
std::vector<uint8_t> gzip(const std::vector<uint8_t>& data) {
    z_stream zs{};
    // windowBits 15 + 16 asks for a gzip wrapper; zlib writes a zero time stamp, so the bytes
    // are the same on every run.
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream, as the bound depends on its settings. The 32
    // bytes are extra room on top.
    std::vector<uint8_t> out(deflateBound(&zs, uLong(data.size())) + 32);
    // The cast only satisfies the field's type; zlib does not write to its input.
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = uInt(data.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    // Trims the buffer to the bytes really produced, so that no zero padding ends up in the base64
    // text.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Turns every three bytes into four characters and pads the last group with equals signs. The
// single byte 0x4D gives the indices 19 and 16, so the result is TQ==. Empty input gives an empty
// string.
std::string base64(const std::vector<uint8_t>& data) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        uint32_t v = uint32_t(data[i]) << 16;
        if (i + 1 < data.size()) v |= uint32_t(data[i + 1]) << 8;
        if (i + 2 < data.size()) v |= data[i + 2];
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < data.size() ? table[(v >> 6) & 63] : '=';
        out += i + 2 < data.size() ? table[v & 63] : '=';
    }
    return out;
}

struct Color {
    double r, g, b, a;
};

// One effect, with defaults, so that each effect below sets only what differs. A Var member is the
// spread around the value before it. The mode decides whether the speed and gravity members or the
// radius members shape the motion, but plist writes both groups either way.
struct Emitter {
    int mode = 0;  // 0 gravity, 1 radius
    double duration = -1;
    int maxParticles = 30;
    double life = 1, lifeVar = 0;
    double angle = 90, angleVar = 0;
    double speed = 0, speedVar = 0;
    double gravityX = 0, gravityY = 0;
    double radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    double posVarX = 0, posVarY = 0;
    double startSize = 20, startSizeVar = 0, endSize = 10, endSizeVar = 0;
    double spinStart = 0, spinStartVar = 0, spinEnd = 0, spinEndVar = 0;
    Color start{1, 1, 1, 1}, startVar{0, 0, 0, 0}, end{1, 1, 1, 0}, endVar{0, 0, 0, 0};
    double maxRadius = 0, maxRadiusVar = 0, minRadius = 0, rotatePerSecond = 0, rotatePerSecondVar = 0;
    int blendSrc = 770, blendDst = 771;
    std::string texture;          // file name beside the plist
    std::string embeddedTexture;  // base64 PNG data, when the texture travels inside the file
};

// Collects each key with its finished XML value, then prints the pairs in the order they were
// added. Strings are inserted unescaped, so a texture name must not contain an ampersand or an
// angle bracket.
std::string plist(const Emitter& e) {
    std::vector<std::pair<std::string, std::string>> keys;
    auto real = [&](const char* k, double v) { keys.emplace_back(k, "<real>" + formatNumber(v) + "</real>"); };
    auto integer = [&](const char* k, int v) { keys.emplace_back(k, "<integer>" + std::to_string(v) + "</integer>"); };
    // Builds four keys from one prefix: "startColor" gives startColorAlpha, startColorBlue,
    // startColorGreen and startColorRed.
    auto color = [&](const char* prefix, const Color& c) {
        std::string p = prefix;
        real((p + "Alpha").c_str(), c.a);
        real((p + "Blue").c_str(), c.b);
        real((p + "Green").c_str(), c.g);
        real((p + "Red").c_str(), c.r);
    };
    real("angle", e.angle);
    real("angleVariance", e.angleVar);
    integer("blendFuncDestination", e.blendDst);
    integer("blendFuncSource", e.blendSrc);
    real("duration", e.duration);
    real("emitterType", e.mode);
    color("finishColor", e.end);
    color("finishColorVariance", e.endVar);
    real("finishParticleSize", e.endSize);
    real("finishParticleSizeVariance", e.endSizeVar);
    real("gravityx", e.gravityX);
    real("gravityy", e.gravityY);
    real("maxParticles", e.maxParticles);
    real("maxRadius", e.maxRadius);
    real("maxRadiusVariance", e.maxRadiusVar);
    real("minRadius", e.minRadius);
    real("particleLifespan", e.life);
    real("particleLifespanVariance", e.lifeVar);
    real("radialAccelVariance", e.radialAccelVar);
    real("radialAcceleration", e.radialAccel);
    real("rotatePerSecond", e.rotatePerSecond);
    real("rotatePerSecondVariance", e.rotatePerSecondVar);
    real("rotationEnd", e.spinEnd);
    real("rotationEndVariance", e.spinEndVar);
    real("rotationStart", e.spinStart);
    real("rotationStartVariance", e.spinStartVar);
    real("sourcePositionVariancex", e.posVarX);
    real("sourcePositionVariancey", e.posVarY);
    // The source position is fixed at 0; an effect spreads out only through its position variance.
    real("sourcePositionx", 0);
    real("sourcePositiony", 0);
    real("speed", e.speed);
    real("speedVariance", e.speedVar);
    color("startColor", e.start);
    color("startColorVariance", e.startVar);
    real("startParticleSize", e.startSize);
    real("startParticleSizeVariance", e.startSizeVar);
    real("tangentialAccelVariance", e.tangentialAccelVar);
    real("tangentialAcceleration", e.tangentialAccel);
    // The name is written even when the picture is embedded. The data key follows only if there is
    // data, so the other effects load the file by name.
    keys.emplace_back("textureFileName", "<string>" + e.texture + "</string>");
    if (!e.embeddedTexture.empty()) keys.emplace_back("textureImageData", "<string>" + e.embeddedTexture + "</string>");

    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& k : keys) out += "\t<key>" + k.first + "</key>\n\t" + k.second + "\n";
    out += "</dict>\n</plist>\n";
    return out;
}

// Textures: white or light pictures, tinted by the particle colours.
void textureBubble(cairo_t* cr, double s) {
    // The fill is mostly transparent, so whatever lies behind the bubble shows through, while the
    // rim and the shine stay strong.
    cairo_new_path(cr);
    ellipse(cr, s / 2, s / 2, s * 0.42, s * 0.42);
    fillFlat(cr, kWhite, 0.35);
    outline(cr, s * 0.08, rgb(0xd8ecff));
    shine(cr, s * 0.35, s * 0.35, s * 0.12, s * 0.07, -40, 1.0);
}
void textureSoft(cairo_t* cr, double s) {
    // Opacity falls from 1 in the centre through 0.5 halfway to 0 at half the picture size. The
    // corners lie beyond that radius and stay clear, so the square edge of the texture does not
    // show.
    cairo_pattern_t* pat = cairo_pattern_create_radial(s / 2, s / 2, 0, s / 2, s / 2, s / 2);
    cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(pat, 0.5, 1, 1, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(pat, 1, 1, 1, 1, 0);
    cairo_set_source(cr, pat);
    cairo_paint(cr);
    cairo_pattern_destroy(pat);
}
void textureStar(cairo_t* cr, double s) {
    cairo_new_path(cr);
    star(cr, s / 2, s / 2, s * 0.46, s * 0.2, 5, 0);
    fillFlat(cr, kWhite);
}
void textureSparkle(cairo_t* cr, double s) {
    // The glow paints the whole picture, so it has to come before the star.
    textureSoft(cr, s);
    cairo_new_path(cr);
    star(cr, s / 2, s / 2, s * 0.5, s * 0.08, 4, 0);
    fillFlat(cr, kWhite);
}
void textureDrop(cairo_t* cr, double s) {
    cairo_new_path(cr);
    // The outline is symmetric about the vertical centre line, pointed towards the top and widest
    // around the middle, from 0.28 to 0.72 of the size.
    smoothClosed(cr, {{s / 2, s * 0.08},
                      {s * 0.72, s * 0.5},
                      {s * 0.68, s * 0.8},
                      {s / 2, s * 0.92},
                      {s * 0.32, s * 0.8},
                      {s * 0.28, s * 0.5}});
    fillFlat(cr, kWhite, 0.95);
}
void textureHair(cairo_t* cr, double s) {
    cairo_new_path(cr);
    smoothOpen(cr, {{s * 0.2, s * 0.8}, {s * 0.45, s * 0.45}, {s * 0.5, s * 0.2}});
    smoothOpen(cr, {{s * 0.45, s * 0.85}, {s * 0.65, s * 0.5}, {s * 0.8, s * 0.25}});
    strokeRound(cr, s * 0.12, kWhite);
}
void textureFoam(cairo_t* cr, double s) {
    // Each disc is filled and outlined before the next, so a later one covers the rim of an
    // earlier one where they overlap. Centres and radii keep all three inside the picture: the
    // rightmost reaches 0.66 + 0.22 = 0.88.
    for (auto [x, y, r] : {std::array<double, 3>{0.4, 0.55, 0.28}, {0.66, 0.42, 0.22}, {0.6, 0.7, 0.18}}) {
        cairo_new_path(cr);
        ellipse(cr, s * x, s * y, s * r, s * r);
        fillFlat(cr, kWhite);
        outline(cr, s * 0.05, rgb(0xcfe6f5));
    }
}
void textureHeart(cairo_t* cr, double s) {
    cairo_new_path(cr);
    heart(cr, s / 2, s / 2, s * 0.86);
    fillFlat(cr, kWhite);
}
void textureConfetti(cairo_t* cr, double s) {
    cairo_new_path(cr);
    // The strip is centred, 0.2 to 0.8 across and 0.35 to 0.65 down, so a spinning particle turns
    // about its own middle.
    roundRect(cr, s * 0.2, s * 0.35, s * 0.6, s * 0.3, s * 0.06);
    fillFlat(cr, kWhite);
}

// Returns the PNG in memory for embedding in a plist, whereas writeTexture stores the picture as a
// file through the pack.
std::vector<uint8_t> texturePng(void (*draw)(cairo_t*, double), int size) {
    Pic pic(size, size);
    draw(pic.cr, size);
    return encodePng(pic.surface);
}

void writeTexture(Pack& pack, const std::string& name, void (*draw)(cairo_t*, double), int size) {
    Pic pic(size, size);
    draw(pic.cr, size);
    pack.writePng("particles/" + name, pic.surface);
}

// Writes the shared textures first and then the effects that name them. Effects and textures land
// in the same folder, so the texture members below hold bare file names that must match the ones
// written here.
void writeParticles(Pack& pack) {
    writeTexture(pack, "bubble.png", textureBubble, 64);
    writeTexture(pack, "puff.png", textureSoft, 64);
    writeTexture(pack, "star.png", textureStar, 64);
    writeTexture(pack, "sparkle.png", textureSparkle, 64);
    writeTexture(pack, "drop.png", textureDrop, 32);
    writeTexture(pack, "hair.png", textureHair, 48);
    writeTexture(pack, "foam.png", textureFoam, 64);

    auto write = [&](const std::string& name, const Emitter& e) {
        pack.writeText("particles/" + name + ".plist", plist(e));
    };

    // Keeps the default angle of 90, straight up, with a spread of 60 to either side. The positive
    // gravity speeds the bubbles upwards as they shrink.
    Emitter soap;
    soap.maxParticles = 30;
    soap.life = 1.2;
    soap.lifeVar = 0.4;
    soap.angleVar = 60;
    soap.speed = 60;
    soap.speedVar = 30;
    soap.gravityY = 40;
    soap.startSize = 28;
    soap.startSizeVar = 10;
    soap.endSize = 14;
    soap.posVarX = 30;
    soap.posVarY = 30;
    soap.start = {1, 1, 1, 0.95};
    soap.texture = "bubble.png";
    write("soap", soap);

    // Blows to the left, 168 to 192 degrees. The puffs double from 40 to 80 while fading out, and
    // travel about 380 * 0.5 = 190 units.
    Emitter wind;
    wind.maxParticles = 40;
    wind.life = 0.5;
    wind.lifeVar = 0.15;
    wind.angle = 180;
    wind.angleVar = 12;
    wind.speed = 380;
    wind.speedVar = 80;
    wind.startSize = 40;
    wind.startSizeVar = 12;
    wind.endSize = 80;
    wind.posVarX = 6;
    wind.posVarY = 14;
    wind.start = {0.92, 0.97, 1, 0.7};
    wind.end = {1, 1, 1, 0};
    wind.texture = "puff.png";
    write("wind", wind);

    // Sprays down to the left, between 210 and 240 degrees, and gravity bends the stream further
    // down. The drops keep an opacity of 0.2 at the end, so they vanish while still faintly
    // visible.
    Emitter water;
    water.maxParticles = 90;
    water.life = 0.6;
    water.lifeVar = 0.2;
    water.angle = 225;
    water.angleVar = 15;
    water.speed = 320;
    water.speedVar = 60;
    water.gravityY = -500;
    water.startSize = 18;
    water.startSizeVar = 6;
    water.endSize = 8;
    water.posVarX = 4;
    water.posVarY = 4;
    water.start = {0.55, 0.82, 1, 0.95};
    water.end = {0.7, 0.9, 1, 0.2};
    water.texture = "drop.png";
    write("water", water);

    Emitter wipe01;
    wipe01.maxParticles = 25;
    wipe01.life = 0.5;
    wipe01.lifeVar = 0.2;
    // A spread of 180 to either side covers the full circle.
    wipe01.angleVar = 180;
    wipe01.speed = 60;
    wipe01.speedVar = 30;
    wipe01.gravityY = -60;
    wipe01.startSize = 24;
    wipe01.startSizeVar = 8;
    wipe01.endSize = 6;
    wipe01.posVarX = 14;
    wipe01.posVarY = 8;
    wipe01.start = {1, 0.95, 0.6, 1};
    wipe01.end = {1, 1, 1, 0};
    wipe01.blendDst = 1;
    wipe01.texture = "star.png";
    write("wipe01", wipe01);

    // Starts as a copy, so the particle count, life, position spread and the variances not set
    // below follow any change made to wipe01.
    Emitter wipe02 = wipe01;
    wipe02.angle = 270;
    wipe02.angleVar = 60;
    wipe02.speed = 80;
    wipe02.gravityY = -100;
    wipe02.startSize = 20;
    wipe02.endSize = 10;
    wipe02.start = {0.9, 0.8, 0.62, 0.9};
    wipe02.end = {0.9, 0.85, 0.7, 0};
    // Needed because the copy brought along the value 1 from wipe01.
    wipe02.blendDst = 771;
    wipe02.texture = "puff.png";
    write("wipe02", wipe02);

    // Foam flakes fall within 40 degrees of straight down, shrinking from 26 to 14.
    Emitter daub;
    daub.maxParticles = 20;
    daub.life = 0.7;
    daub.lifeVar = 0.2;
    daub.angle = 270;
    daub.angleVar = 40;
    daub.speed = 70;
    daub.speedVar = 20;
    daub.gravityY = -200;
    daub.startSize = 26;
    daub.startSizeVar = 8;
    daub.endSize = 14;
    daub.posVarX = 12;
    daub.posVarY = 6;
    daub.start = {1, 1, 1, 1};
    daub.end = {1, 1, 1, 0.1};
    daub.texture = "foam.png";
    write("daub", daub);

    // One effect per pet, scissors01 to scissors06, differing only in colour. The hair texture is
    // white, so the particle colour gives it the pet's hair colour.
    for (int pet = 1; pet <= 6; ++pet) {
        const PetLook& look = petLook(pet);
        Emitter cut;
        cut.maxParticles = 30;
        cut.life = 1.0;
        cut.lifeVar = 0.3;
        cut.angle = 270;
        cut.angleVar = 50;
        cut.speed = 120;
        cut.speedVar = 40;
        cut.gravityY = -420;
        cut.startSize = 28;
        cut.startSizeVar = 8;
        cut.endSize = 24;
        // The clippings start at any rotation and end between 0 and 360 degrees, so they do not
        // all turn alike.
        cut.spinStartVar = 180;
        cut.spinEnd = 180;
        cut.spinEndVar = 180;
        cut.posVarX = 10;
        cut.posVarY = 10;
        cut.start = {look.hair.r, look.hair.g, look.hair.b, 1};
        cut.end = {look.hair.r, look.hair.g, look.hair.b, 0.3};
        cut.texture = "hair.png";
        write("scissors0" + std::to_string(pet), cut);
    }

    // A short burst: up to 120 pieces leave within 0.3 seconds, over a strip 400 wide and 80 high,
    // and then fall for about 1.8 seconds.
    Emitter end01;
    end01.duration = 0.3;
    end01.maxParticles = 120;
    end01.life = 1.8;
    end01.lifeVar = 0.5;
    end01.angleVar = 70;
    end01.speed = 520;
    end01.speedVar = 150;
    end01.gravityY = -500;
    end01.startSize = 26;
    end01.startSizeVar = 8;
    end01.endSize = 20;
    end01.spinStartVar = 180;
    end01.spinEnd = 540;
    end01.spinEndVar = 180;
    end01.posVarX = 200;
    end01.posVarY = 40;
    end01.start = {0.85, 0.6, 0.7, 1};
    // The colour variance is large and separate for each channel, so the single white texture
    // gives pieces of many colours.
    end01.startVar = {0.3, 0.4, 0.3, 0};
    end01.end = {0.9, 0.7, 0.8, 0};
    end01.texture = "end01_confetti.png";
    // Draws, encodes, compresses and converts the picture to text in that order. The name set
    // above is not written as a file by this function; the picture travels in the plist.
    end01.embeddedTexture = base64(gzip(texturePng(textureConfetti, 32)));
    write("end01", end01);

    // Slow drifting hearts over an area 768 wide and 1400 high. In 4 seconds a heart covers about
    // 40 * 4 = 160 units by its speed and 80 more from gravity.
    Emitter env;
    env.maxParticles = 40;
    env.life = 4;
    env.lifeVar = 1;
    env.angleVar = 20;
    env.speed = 40;
    env.speedVar = 15;
    env.gravityY = 10;
    env.posVarX = 384;
    env.posVarY = 700;
    env.startSize = 32;
    env.startSizeVar = 12;
    env.endSize = 20;
    env.start = {1, 0.72, 0.86, 0.85};
    env.startVar = {0, 0.2, 0.15, 0};
    env.end = {1, 0.85, 0.95, 0};
    env.texture = "enviroment01_heart.png";
    env.embeddedTexture = base64(gzip(texturePng(textureHeart, 48)));
    write("enviroment01", env);

    Emitter step;
    step.duration = 0.15;
    step.maxParticles = 24;
    step.life = 0.8;
    step.lifeVar = 0.2;
    step.angleVar = 180;
    step.speed = 220;
    step.speedVar = 60;
    // The negative value pulls the stars back towards the centre, so the burst slows down: after
    // 0.8 seconds a star is about 176 - 64 = 112 units out instead of 176.
    step.radialAccel = -200;
    step.startSize = 38;
    step.startSizeVar = 10;
    step.endSize = 10;
    step.start = {1, 0.88, 0.3, 1};
    step.end = {1, 1, 1, 0};
    step.blendDst = 1;
    step.texture = "star.png";
    write("step01", step);

    Emitter ring;
    // The one effect in radius mode, so its speed and gravity stay at 0. Particles move from
    // radius 90 in to 10 while circling at 180 degrees a second, about 126 degrees in a life of
    // 0.7 seconds.
    ring.mode = 1;
    ring.duration = 0.2;
    ring.maxParticles = 30;
    ring.life = 0.7;
    ring.lifeVar = 0.1;
    ring.angleVar = 180;
    ring.maxRadius = 90;
    ring.maxRadiusVar = 10;
    ring.minRadius = 10;
    ring.rotatePerSecond = 180;
    ring.startSize = 32;
    ring.startSizeVar = 8;
    ring.endSize = 8;
    ring.start = {0.6, 0.9, 1, 1};
    ring.end = {1, 1, 1, 0};
    ring.blendDst = 1;
    ring.texture = "sparkle.png";
    write("correct01", ring);

    // The smallest burst: 12 stars that fly about 120 * 0.5 = 60 units in all directions, turning
    // yellow as they fade.
    Emitter twinkle;
    twinkle.duration = 0.1;
    twinkle.maxParticles = 12;
    twinkle.life = 0.5;
    twinkle.lifeVar = 0.1;
    twinkle.angleVar = 180;
    twinkle.speed = 120;
    twinkle.speedVar = 30;
    twinkle.startSize = 26;
    twinkle.endSize = 6;
    twinkle.start = {1, 1, 1, 1};
    twinkle.end = {1, 0.9, 0.4, 0};
    twinkle.blendDst = 1;
    twinkle.texture = "star.png";
    write("correct02", twinkle);
}

}  // namespace

void addParticleTasks(Tasks& tasks) {
    // Textures and effects form one task, so a plist and the pictures it names come from the same
    // run.
    tasks.push_back({"particles", 0.3, true, writeParticles});
}

}  // namespace assetgen
