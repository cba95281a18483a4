#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/HeadlessFixture.h"

// The frame a child sees comes from the OpenGL renderer of the window; the headless screenshots
// come from SDL's software renderer unless --gl is given. The two must show the same picture:
// sampling differs (the software renderer picks the nearest texel), but a line of pixels that
// only the GL frame has is a seam, a fringe or a bleed from a neighbour in the atlas.

namespace {

// A run of pixels in one row (horizontal) or one column that stands out from the pixels on both
// sides of it in the GL frame and not in the software one.
struct Seam {
    bool horizontal;
    int line;   // the row or column
    int start;  // where along it the run starts
    int length;
};

// A pixel of a seam in gl: in some channel it stands out by threshold beyond both its
// neighbours across the line (brighter or darker than either, as a one-pixel line does and a
// soft edge between two colours does not), and by half that beyond every colour sw has within
// two pixels across (the software renderer may place an edge a pixel away, or draw a thin
// stripe of the art two pixels wide).
bool SeamPixel(const Png& gl, const Png& sw, int x, int y, int dx, int dy, int threshold) {
    const unsigned char* a = gl.At(x - dx, y - dy);
    const unsigned char* m = gl.At(x, y);
    const unsigned char* b = gl.At(x + dx, y + dy);
    for (int c = 0; c < 3; ++c) {
        int lo = 255, hi = 0;
        for (int k = -2; k <= 2; ++k) {
            int v = sw.At(x + k * dx, y + k * dy)[c];
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        bool brighter = std::min(m[c] - a[c], m[c] - b[c]) > threshold && m[c] - hi > threshold / 2;
        bool darker = std::min(a[c] - m[c], b[c] - m[c]) > threshold && lo - m[c] > threshold / 2;
        if (brighter || darker) return true;
    }
    return false;
}

// Runs of at least minLength seam pixels along a row or a column.
std::vector<Seam> Seams(const Png& gl, const Png& sw, int threshold, int minLength) {
    std::vector<Seam> found;
    for (bool horizontal : {true, false}) {
        int lines = horizontal ? gl.h : gl.w, along = horizontal ? gl.w : gl.h;
        int dx = horizontal ? 0 : 1, dy = horizontal ? 1 : 0;
        for (int line = 2; line + 2 < lines; ++line) {
            int run = 0;
            for (int i = 0; i <= along; ++i) {
                int x = horizontal ? i : line, y = horizontal ? line : i;
                if (i < along && SeamPixel(gl, sw, x, y, dx, dy, threshold)) {
                    ++run;
                    continue;
                }
                if (run >= minLength) found.push_back({horizontal, line, i - run, run});
                run = 0;
            }
        }
    }
    return found;
}

double MeanDifference(const Png& a, const Png& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            sum += std::abs(a.rgba[i + c] - b.rgba[i + c]);
    return sum / (static_cast<double>(a.rgba.size()) / 4 * 3);
}

// A one-pixel line drawn across a copy of the frame: the check must see it.
Png WithLine(Png p, bool horizontal, int line, int from, int to) {
    for (int i = from; i < to; ++i) {
        int x = horizontal ? i : line, y = horizontal ? line : i;
        unsigned char* px = &p.rgba[(std::size_t(y) * p.w + x) * 4];
        for (int c = 0; c < 3; ++c)
            px[c] = static_cast<unsigned char>(px[c] / 2);
    }
    return p;
}

constexpr int kThreshold = 20;    // of 255: a seam line shows well above this
constexpr int kMinLength = 40;    // pixels: curved edges cross a row or column in shorter runs
constexpr double kMeanMax = 3.0;  // of 255, averaged over the frame

enum class Shot { Taken, NoGl, Failed };

struct Screen {
    const char* view;
    double at;  // engine time of the shot
    int w, h;
};

class GlFrame : public HeadlessRun {
  protected:
    // One screen, drawn by the software renderer or with OpenGL.
    Shot Shoot(const Screen& s, bool gl, Png& out) {
        fs::path shot = dir_ / (std::string(s.view) + (gl ? "-gl.png" : "-software.png"));
        ProcessResult r =
            Plinky("--headless --seconds " + std::to_string(s.at + 0.1) + " --view " + s.view +
                   " --size " + std::to_string(s.w) + "x" + std::to_string(s.h) + " --screenshot " +
                   std::to_string(s.at) + "=" + shot.string() + (gl ? " --gl" : ""));
        if (gl && r.status == 1 && r.err.find("headless: no OpenGL") != std::string::npos) {
            noGl_ = r.err;
            return Shot::NoGl;
        }
        EXPECT_EQ(r.status, 0) << r.err;
        out = LoadPng(shot);
        EXPECT_EQ(out.w, s.w);
        EXPECT_EQ(out.h, s.h);
        return out.w == s.w && out.h == s.h ? Shot::Taken : Shot::Failed;
    }
    std::string noGl_;
};

}  // namespace

// The menu and the balloon scene are built of scenery pieces laid edge to edge over grass.
TEST_F(GlFrame, ScreensDrawnWithGlMatchTheHeadlessShotsWithoutSeams) {
    const Screen screens[] = {
        {"main", 4.0, 1920, 1080}, {"main", 4.0, 1024, 768}, {"balloon", 2.5, 2400, 1080}};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.view << " " << screen.w << "x" << screen.h);
        Png sw, gl;
        ASSERT_EQ(Shoot(screen, false, sw), Shot::Taken);
        Shot shot = Shoot(screen, true, gl);
        if (shot == Shot::NoGl)
            GTEST_SKIP() << "this machine has no OpenGL, even in software (scripts/deps installs "
                            "Mesa's EGL and llvmpipe): "
                         << noGl_;
        ASSERT_EQ(shot, Shot::Taken);
        EXPECT_LT(MeanDifference(gl, sw), kMeanMax);
        for (const Seam& s : Seams(gl, sw, kThreshold, kMinLength))
            ADD_FAILURE() << (s.horizontal ? "row " : "column ") << s.line << ": a seam of "
                          << s.length << " px from " << s.start;

        // The check itself: a faint line added to the GL frame, across and down, is found.
        struct Line {
            bool horizontal;
            int line, from, to;
        };
        const Line lines[] = {{true, gl.h * 5 / 6, gl.w / 6, gl.w / 3},
                              {false, gl.w * 3 / 4, gl.h / 2, gl.h * 3 / 4}};
        for (const Line& l : lines) {
            std::vector<Seam> drawn =
                Seams(WithLine(gl, l.horizontal, l.line, l.from, l.to), sw, kThreshold, kMinLength);
            bool caught = std::any_of(drawn.begin(), drawn.end(), [&](const Seam& s) {
                return s.horizontal == l.horizontal && s.line == l.line;
            });
            EXPECT_TRUE(caught) << (l.horizontal ? "row " : "column ") << l.line;
        }
    }
}

// Where OpenGL cannot be had (here: no EGL vendor for the GL loader to find), a --gl run says so
// in one line and fails rather than falling back to other pixels.
TEST_F(GlFrame, WithoutOpenGlARunSaysSoAndFails) {
    fs::path shot = dir_ / "shot.png";
    setenv("__EGL_VENDOR_LIBRARY_FILENAMES", (dir_ / "no-vendor.json").c_str(), 1);
    ProcessResult r = Plinky("--headless --frames 2 --gl --screenshot 0=" + shot.string());
    unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("headless: no OpenGL"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(fs::exists(shot));
}
