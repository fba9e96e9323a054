// contactsheet OUT.png IN.png...: the pictures as thumbnails in rows, in the order given, each
// with its file name (without folder and ".png") under it. Pictures that do not load are
// skipped with a line on stderr; with none at all nothing is written and the exit status is 1.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Scales PNG pictures to one width and lays them out in a labelled grid on a single sheet. All
// inputs are loaded before anything is drawn, because the row height depends on the tallest
// thumbnail and the sheet size on how many loaded. Each picture is then painted into its cell and
// released, and the sheet is written at the end.
constexpr int kColumns = 6;
constexpr double kThumbWidth = 220.0;
// Both the border at the left and top and the gap after every cell.
constexpr double kMargin = 16.0;
constexpr double kLabel = 24.0;

// Holds the surface as a plain pointer; main releases it once, right after painting.
struct Picture {
    std::string label;
    cairo_surface_t* surface;
};

// Turns "a/b.png" into "b". The ending must be lower case, and a file named just ".png" keeps its
// name.
std::string labelOf(const std::string& path) {
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) name.resize(name.size() - 4);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: contactsheet OUT.png IN.png...\n");
        return 2;
    }
    std::vector<Picture> pictures;
    double thumbHeight = 0.0;
    for (int i = 2; i < argc; ++i) {
        cairo_surface_t* surface = cairo_image_surface_create_from_png(argv[i]);
        // Cairo returns an error surface rather than null on failure, so asking its size and
        // destroying it are both valid.
        const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || w <= 0 || h <= 0) {
            std::fprintf(stderr, "contactsheet: %s is not a readable PNG; skipped\n", argv[i]);
            cairo_surface_destroy(surface);
            continue;
        }
        // Multiplies before dividing so that the maths is in doubles: 440 by 660 gives 330.
        thumbHeight = std::max(thumbHeight, kThumbWidth * h / w);
        pictures.push_back({labelOf(argv[i]), surface});
    }
    if (pictures.empty()) {
        std::fprintf(stderr, "contactsheet: no pictures\n");
        return 1;
    }
    const int columns = std::min<int>(kColumns, static_cast<int>(pictures.size()));
    // Rounds up: 13 pictures in 6 columns need 3 rows.
    const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
    const double cellW = kThumbWidth + kMargin, cellH = thumbHeight + kLabel + kMargin;
    const int width = static_cast<int>(std::ceil(kMargin + columns * cellW));
    const int height = static_cast<int>(std::ceil(kMargin + rows * cellH));
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.97);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 13.0);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const double x = kMargin + static_cast<double>(i % columns) * cellW;
        const double y = kMargin + static_cast<double>(i / columns) * cellH;
        const Picture& picture = pictures[i];
        // Only the width sets the scale, so flatter pictures leave a gap above their label.
        const double scale = kThumbWidth / cairo_image_surface_get_width(picture.surface);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, picture.surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.25);
        // Measured from the tallest thumbnail, so labels in a row line up.
        cairo_move_to(cr, x, y + thumbHeight + 16.0);
        cairo_show_text(cr, picture.label.c_str());
        cairo_surface_destroy(picture.surface);
    }
    cairo_destroy(cr);
    // Also reports earlier cairo failures, such as a sheet that could not be created, since those
    // stay in the surface's status.
    const cairo_status_t written = cairo_surface_write_to_png(sheet, argv[1]);
    cairo_surface_destroy(sheet);
    if (written != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "contactsheet: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("contact sheet of %zu pictures written to %s\n", pictures.size(), argv[1]);
    return 0;
}
