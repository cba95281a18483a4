/*
 * Measures or draws an SVG document, or one group of it, through librsvg and converts cairo's
 * pixels to straight RGBA. Bounds and Render each open their own handle on the document's bytes,
 * with a style sheet that switches off pivots and the hidden groups. Nothing carries over between
 * the two calls, so a box from Bounds fits a Render only when both get the same id and hidden
 * list.
 */
#include "assetc/SvgRenderer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "assetc/BuildError.h"

namespace Assetc {

namespace {

struct GObjectFree {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using Handle = std::unique_ptr<RsvgHandle, GObjectFree>;

// Frees the error after copying its text, so the caller must not use it again.
std::string TakeMessage(GError* error) {
    std::string message = error ? error->message : "unknown librsvg error";
    if (error) g_error_free(error);
    return message;
}

// For one hidden group "Eye" this gives "circle#pivot, circle.pivot, #Eye { display: none
// !important; }". The !important lets it win over a display value set in the drawing itself.
std::string StyleSheet(const std::vector<std::string>& hidden) {
    std::string css = "circle#pivot, circle.pivot";
    for (const std::string& id : hidden)
        css += ", #" + id;
    return css + " { display: none !important; }";
}

Handle Open(const SvgDocument& doc, const std::vector<std::string>& hidden) {
    GError* error = nullptr;
    Handle h(rsvg_handle_new_from_data(doc.bytes().data(), doc.bytes().size(), &error));
    if (!h) throw BuildError(doc.file(), "librsvg cannot read it: " + TakeMessage(error));
    std::string css = StyleSheet(hidden);
    if (!rsvg_handle_set_stylesheet(h.get(), reinterpret_cast<const guint8*>(css.data()),
                                    css.size(), &error))
        throw BuildError(doc.file(), "style sheet refused: " + TakeMessage(error));
    return h;
}

// librsvg takes "#id" for one element and null for the whole document. The result points into
// storage, which the caller must keep alive and unchanged until librsvg has used it.
const char* LayerId(const std::string& id, std::string& storage) {
    if (id.empty()) return nullptr;
    storage = "#" + id;
    return storage.c_str();
}

// Cairo keeps premultiplied native-endian ARGB; sprites are straight RGBA.
void Unpremultiply(cairo_surface_t* surface, Image& out) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            // Rows lie stride bytes apart, which may be more than four times the width.
            std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
            std::uint32_t a = p >> 24;
            std::uint8_t* dst = out.Pixel(x, y);
            dst[3] = static_cast<std::uint8_t>(a);
            // A fully transparent pixel has no colour to recover, and the division below would be
            // by zero.
            if (a == 0) continue;
            for (int c = 0; c < 3; ++c) {
                // Shifts of 16, 8 and 0 pick red, green and blue in turn.
                std::uint32_t v = (p >> (16 - 8 * c)) & 0xff;
                // Adding a / 2 rounds to nearest: v = 64 with a = 128 gives (16320 + 64) / 128 =
                // 128.
                dst[c] =
                    static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (v * 255 + a / 2) / a));
            }
        }
}

}  // namespace

std::optional<PixelRect> SvgRenderer::Bounds(const std::string& id,
                                             const std::vector<std::string>& hidden) const {
    Handle h = Open(doc_, hidden);
    RsvgRectangle page = {0, 0, double(doc_.width()), double(doc_.height())}, ink, logical;
    GError* error = nullptr;
    std::string storage;
    if (!rsvg_handle_get_geometry_for_layer(h.get(), LayerId(id, storage), &page, &ink, &logical,
                                            &error))
        throw BuildError(doc_.file(), "cannot measure \"" + id + "\": " + TakeMessage(error));
    // One pixel more on each side for the antialiased rim; the caller crops to the paint.
    int x0 = std::max(0, int(std::floor(ink.x)) - 1);
    int y0 = std::max(0, int(std::floor(ink.y)) - 1);
    // Ink from 10.4 to 15.6 gives x0 = 9 and x1 = 17, a box 8 pixels wide.
    int x1 = std::min(doc_.width(), int(std::ceil(ink.x + ink.width)) + 1);
    int y1 = std::min(doc_.height(), int(std::ceil(ink.y + ink.height)) + 1);
    // The ink is tested itself because the added margin would give an empty group a box of its
    // own.
    if (ink.width <= 0 || ink.height <= 0 || x1 <= x0 || y1 <= y0) return std::nullopt;
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

Image SvgRenderer::Render(const std::string& id, const std::vector<std::string>& hidden,
                          const PixelRect& area) const {
    Handle h = Open(doc_, hidden);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.w, area.h);
    // Cairo reports failure through the surface's status, not a null pointer, and even a failed
    // surface is destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw BuildError(doc_.file(), "no surface for a picture this large");
    }
    cairo_t* cr = cairo_create(surface);
    // Moves the page so the area's corner lands on pixel (0, 0). The size stays that of the page,
    // since a smaller viewport would scale the drawing.
    RsvgRectangle viewport = {double(-area.x), double(-area.y), double(doc_.width()),
                              double(doc_.height())};
    GError* error = nullptr;
    std::string storage;
    bool ok = rsvg_handle_render_layer(h.get(), cr, LayerId(id, storage), &viewport, &error);
    cairo_destroy(cr);
    // Cairo must finish pending drawing before the pixels are read directly.
    cairo_surface_flush(surface);
    Image out(area.w, area.h);
    if (ok) Unpremultiply(surface, out);
    cairo_surface_destroy(surface);
    // Thrown only now so that the context and surface are already released.
    if (!ok) throw BuildError(doc_.file(), "cannot draw \"" + id + "\": " + TakeMessage(error));
    return out;
}

}  // namespace Assetc
