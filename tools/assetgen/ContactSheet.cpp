// The review sheet: every pet skin, then every picture of the pack as a labelled thumbnail.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "DogModel.h"
#include "Grooming.h"
#include "IndexedPng.h"
#include "Items.h"
#include "LayerImages.h"
#include "Tasks.h"

namespace assetgen {

namespace {

// Layout sizes in pixels. Labels sit below their cells, so the row pitch is the cell height plus
// kLabel.
constexpr int kMargin = 24;
constexpr int kCell = 150;
constexpr int kLabel = 22;
constexpr int kPetCell = 390;
constexpr int kPetHeight = 250;

// Backs a thumbnail so that its transparent areas can be told from white ones.
void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.95);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.86, 0.87, 0.9);
    for (double yy = y; yy < y + h; yy += 12) {
        // Every second row starts 12 pixels further right. Squares may stick out past the right
        // and bottom edges, where the clip cuts them off.
        for (double xx = x + (int((yy - y) / 12) % 2) * 12; xx < x + w; xx += 24) cairo_rectangle(cr, xx, yy, 12, 12);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

// Lays out the page, draws it at full size, optionally shrinks it, then saves it. Returns false if
// the file cannot be opened, written completely or closed.
bool writeContactSheet(const Pack& pack, const std::string& file, int width, double scale) {
    std::vector<Pack::Thumbnail> thumbs = pack.thumbnails();
    int columns = std::max(1, (width - 2 * kMargin) / kCell);
    // Rounds up so that a partly filled last row counts. At width 1600 there are 10 columns, and
    // 23 pictures need (23 + 9) / 10 = 3 rows.
    int rows = int((thumbs.size() + size_t(columns) - 1) / size_t(columns));
    // Between one and six pets per row; width 1600 gives 1552 / 390 = 3, hence two rows.
    int petColumns = std::max(1, std::min(6, (width - 2 * kMargin) / kPetCell));
    int petRows = (6 + petColumns - 1) / petColumns;
    int header = 90;
    int height = header + petRows * (kPetHeight + kLabel) + kMargin + rows * (kCell + kLabel) + kMargin;

    Pic sheet(width, height, true);
    cairo_t* cr = sheet.cr;
    cairo_set_source_rgb(cr, 1.0, 0.98, 0.95);
    cairo_paint(cr);
    bubbleText(cr, "TAMVO STAND-IN PACK", width / 2.0, 64, 40, rgb(0xffb3c7));

    for (int i = 0; i < 6; ++i) {
        double x = kMargin + (i % petColumns) * kPetCell, y = header + (i / petColumns) * (kPetHeight + kLabel);
        cairo_new_path(cr);
        roundRect(cr, x + 6, y + 6, kPetCell - 12, kPetHeight - 12, 24);
        fillFlat(cr, rgb(0xe3f4ff));
        cairo_new_path(cr);
        const PetLook& pet = petLook(i + 1);
        int petNo = i + 1;
        // Three looks of each pet: as it arrives for grooming (every layer that starts
        // full), groomed, and dressed.
        auto layers = [&](cairo_t* c, const std::string& slot) {
            for (const LayerImage& img : petLayerImages(petNo)) {
                // The preview calls this with a slot name, so layers of other slots are passed
                // over. The four kinds listed are left out in every slot.
                if (img.slot != slot || img.kind == LayerKind::Mist || img.kind == LayerKind::Foam ||
                    img.kind == LayerKind::EyeShadow || img.kind == LayerKind::BeardBubble)
                    continue;
                cairo_surface_t* layer = drawLayerImage(petNo, img);
                Box b = layerBox(petNo, img.slot);
                cairo_save(c);
                cairo_translate(c, b.left(), b.top());
                // Image rows run downwards while the dog is drawn with y pointing up. Starting at
                // the box's top edge and flipping puts the layer the right way up.
                cairo_scale(c, 1, -1);
                cairo_set_source_surface(c, layer, 0, 0);
                cairo_paint(c);
                cairo_restore(c);
                // The surface belongs to this loop; the restore has already dropped it as the
                // context's source.
                cairo_surface_destroy(layer);
            }
        };
        double s = 0.27;
        drawDogPreview(cr, pet, x + kPetCell * 0.18, y + kPetHeight - 22, s, layers);
        drawDogPreview(cr, pet, x + kPetCell * 0.5, y + kPetHeight - 22, s);
        // Yields looks 1, 3, 5, 7, 9 and then 1 again, so the sixth pet wears the same look as the
        // first.
        int look = (i * 2) % 10 + 1;
        drawDogPreview(cr, pet, x + kPetCell * 0.82, y + kPetHeight - 22, s,
                       [&](cairo_t* c, const std::string& slot) { drawGarment(c, look, look, look, slot); });
        char name[32];
        std::snprintf(name, sizeof name, "%03d %s", pet.number, pet.name);
        labelText(cr, name, x + 16, y + kPetHeight + 14, 13, kInk);
    }

    // Repeats the first terms of the height computed above; both must change together or the last
    // rows will run off the sheet.
    int top = header + petRows * (kPetHeight + kLabel) + kMargin;
    for (size_t i = 0; i < thumbs.size(); ++i) {
        const Pack::Thumbnail& t = thumbs[i];
        double x = kMargin + double(i % size_t(columns)) * kCell;
        double y = top + double(i / size_t(columns)) * (kCell + kLabel);
        int tw = cairo_image_surface_get_width(t.surface), th = cairo_image_surface_get_height(t.surface);
        // Centres the picture in its cell; the checkerboard gets the same offset and size, so it
        // shows only behind the picture.
        double ox = x + (kCell - tw) / 2.0, oy = y + (kCell - th) / 2.0;
        checkerboard(cr, ox, oy, tw, th);
        cairo_set_source_surface(cr, t.surface, ox, oy);
        cairo_paint(cr);
        std::string label = t.path;
        // Keep the tail of long paths: the file name is what identifies a picture.
        double cap = 7;
        while (label.size() > 4 && strokeTextWidth(label, cap) > kCell - 8) label = label.substr(1);
        labelText(cr, label, x + 4, y + kCell + 14, cap, rgb(0x6a5a55));
    }
    // Completes pending drawing before the pixels are read for encoding.
    cairo_surface_flush(sheet.surface);
    std::vector<uint8_t> bytes;
    // A scale of 1 or more is not enlarged; the sheet is then saved at full size.
    if (scale < 1.0) {
        // A smaller copy for documents, filtered down from the full sheet.
        int w = std::max(1, int(width * scale)), h = std::max(1, int(height * scale));
        Pic small(w, h, true);
        // Uses the real size ratio, since w and h were cut to whole pixels. Width 1601 at 0.5
        // gives 800, a ratio slightly below 0.5, so the sheet ends exactly at the edge.
        cairo_scale(small.cr, double(w) / width, double(h) / height);
        cairo_set_source_surface(small.cr, sheet.surface, 0, 0);
        // The filter belongs to the source pattern, so it can only be set once the source is in
        // place.
        cairo_pattern_set_filter(cairo_get_source(small.cr), CAIRO_FILTER_BEST);
        cairo_paint(small.cr);
        bytes = encodeIndexedPng(small.surface);
    } else {
        bytes = encodePng(sheet.surface);
    }
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", file.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write; it can also report a failure
    // while flushing the last buffered bytes.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace assetgen
