/*
 * Gathers the overlay's buttons into one process-wide state as vertex and index lists, then
 * submits them as a rectangle batch followed by a text batch, so labels lie over every panel. A
 * button does two jobs in one call: it queues its geometry and tests the stored pointer, so the
 * pointer has to be set before the buttons are called. Drawing leaves the lists as they are;
 * clearing empties them, drops the release and brings in a font change that had to wait.
 */
#include "platform/render/Gui.h"

#include <cmath>
#include <vector>

#include "platform/device/Log.h"

namespace Engine {

namespace {

constexpr float kDefaultFontHeight = 18.0f;

struct GuiState {
    Color background{0.15f, 0.15f, 0.2f, 0.85f};
    Vec2 pointer;
    bool wentUp = false;
    std::string defaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::shared_ptr<Font> font;  // the face this frame's text was laid out with
    // True only for a face loaded by ActiveFont, so that a new default path never replaces a font
    // the caller set.
    bool fontIsDefault = false;
    bool defaultTried = false;
    std::shared_ptr<Font> pendingFont;
    // Kept apart from the pointer because a null pending font is a real request: go back to the
    // default.
    bool fontPending = false;
    bool warnedForeignDevice = false;
    // Kept across frames so a steady overlay allocates nothing.
    std::vector<Vertex> rectVertices;
    std::vector<int> rectIndices;
    std::vector<Vertex> textVertices;
    std::vector<int> textIndices;
    std::size_t queued = 0;
};

GuiState& State() {
    static GuiState state;
    return state;
}

// Resetting defaultTried lets a null font trigger one fresh attempt at the default, even after an
// earlier one failed.
void UseFont(GuiState& s, std::shared_ptr<Font> font) {
    s.font = std::move(font);
    s.fontIsDefault = false;
    s.defaultTried = false;
}

// The set font, else the default one, tried once so a missing file costs one log line.
Font* ActiveFont(GuiState& s) {
    if (!s.font && !s.defaultTried) {
        s.defaultTried = true;
        s.font = Font::FromFile(s.defaultFontPath, kDefaultFontHeight);
        s.fontIsDefault = s.font != nullptr;
        if (!s.font) Log::Warning("gui: text is unavailable; buttons draw without labels");
    }
    return s.font.get();
}

void AppendRect(GuiState& s, float x, float y, float w, float h, Color32 color) {
    // Indices count from the start of the shared list, so the base must be read before the four
    // corners are added.
    const int base = static_cast<int>(s.rectVertices.size());
    s.rectVertices.push_back({x, y, 0, 0, color});
    s.rectVertices.push_back({x + w, y, 0, 0, color});
    s.rectVertices.push_back({x + w, y + h, 0, 0, color});
    s.rectVertices.push_back({x, y + h, 0, 0, color});
    for (int corner : {0, 1, 2, 0, 2, 3})
        s.rectIndices.push_back(base + corner);
}

// Moves each channel halfway to white, so 0.2 becomes 0.6, and keeps alpha.
Color Lighter(Color c) {
    return {c.r + (1 - c.r) * 0.5f, c.g + (1 - c.g) * 0.5f, c.b + (1 - c.b) * 0.5f, c.a};
}

// The border is a frame inside the edge and the fill sits within it, so a translucent
// background is not doubled where they would overlap.
void AppendPanel(GuiState& s, float x, float y, float w, float h) {
    const Color32 edge = Lighter(s.background).ToColor32();
    // At two pixels or less the inner fill would have no size or a negative one, so the edge
    // colour covers the whole panel.
    if (w <= 2 || h <= 2) {
        AppendRect(s, x, y, w, h, edge);
        return;
    }
    AppendRect(s, x, y, w, 1, edge);
    AppendRect(s, x, y + h - 1, w, 1, edge);
    // The sides start below the top strip and stop above the bottom one, so corners are not
    // blended twice. A 100 by 30 panel gets sides 28 high and a 98 by 28 fill.
    AppendRect(s, x, y + 1, 1, h - 2, edge);
    AppendRect(s, x + w - 1, y + 1, 1, h - 2, edge);
    AppendRect(s, x + 1, y + 1, w - 2, h - 2, s.background.ToColor32());
}

void AppendLabel(GuiState& s, float x, float y, float w, float h, std::string_view label) {
    Font* font = label.empty() ? nullptr : ActiveFont(s);
    if (!font) return;
    // Centres the advance box horizontally and the ascent-to-descent box vertically.
    const float left = std::round(x + (w - font->MeasureWidth(label)) * 0.5f);
    // Descent is negative. With h 30, ascent 14 and descent -4 the baseline is y + 20, and the
    // text box spans y + 6 to y + 24, leaving 6 on both sides.
    const float baseline = std::round(y + (h + font->ascent() + font->descent()) * 0.5f);
    font->AppendText(label, left, baseline, Color32{255, 255, 255, 255}, s.textVertices,
                     s.textIndices);
}

void DrawBatch(RenderDevice& device, TextureId texture, const std::vector<Vertex>& vertices,
               const std::vector<int>& indices) {
    if (indices.empty()) return;
    device.DrawTriangles(texture, BlendMode::Alpha, vertices.data(),
                         static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size()));
}

}  // namespace

void Gui::SetBackgroundColor(Color c) {
    State().background = c;
}

void Gui::SetPointer(Vec2 topLeftPixels, bool wentUp) {
    GuiState& s = State();
    s.pointer = topLeftPixels;
    s.wentUp = wentUp;
}

void Gui::SetFont(std::shared_ptr<Font> font) {
    GuiState& s = State();
    // Queued text holds coordinates into the current font's atlas, so the font can change at once
    // only while there is none.
    if (s.textIndices.empty()) {
        UseFont(s, std::move(font));
        return;
    }
    s.pendingFont = std::move(font);
    s.fontPending = true;
}

void Gui::SetDefaultFontPath(const std::string& path) {
    GuiState& s = State();
    s.defaultFontPath = path;
    s.defaultTried = false;
    // Dropping the loaded default makes a later label load the new path.
    if (s.fontIsDefault) SetFont(nullptr);
}

bool Gui::Button(float x, float y, float width, float height, std::string_view label) {
    // Written as a negation so that NaN sizes are refused too.
    if (!(width > 0 && height > 0)) return false;
    GuiState& s = State();
    ++s.queued;
    AppendPanel(s, x, y, width, height);
    AppendLabel(s, x, y, width, height, label);
    // The right and bottom edges are excluded, so buttons that share an edge never both report a
    // release there.
    return s.wentUp && s.pointer.x >= x && s.pointer.x < x + width && s.pointer.y >= y &&
           s.pointer.y < y + height;
}

void Gui::Draw(RenderDevice& device) {
    GuiState& s = State();
    DrawBatch(device, 0, s.rectVertices, s.rectIndices);
    if (s.textIndices.empty() || !s.font) return;
    // The atlas is uploaded to the current device; its id would mean nothing to another one.
    if (&device != RenderDevice::Current()) {
        if (!s.warnedForeignDevice) Log::Warning("gui: text skipped, not the current device");
        s.warnedForeignDevice = true;
        return;
    }
    DrawBatch(device, s.font->texture()->DeviceId(), s.textVertices, s.textIndices);
}

void Gui::Clear() {
    GuiState& s = State();
    s.rectVertices.clear();
    s.rectIndices.clear();
    s.textVertices.clear();
    s.textIndices.clear();
    s.queued = 0;
    s.wentUp = false;
    // Must come after the text lists are emptied, since their coordinates belong to the old atlas.
    if (s.fontPending) UseFont(s, std::move(s.pendingFont));
    s.pendingFont = nullptr;
    s.fontPending = false;
}

std::size_t Gui::queuedCount() {
    return State().queued;
}

}  // namespace Engine
