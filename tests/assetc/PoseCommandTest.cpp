// `assetc pose` draws the fixture figure in its poses: parts where the keys put them, alpha and
// tint on their own slots, the frame and origin dot, and faults named by file and line.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdlib>

#include "TestContent.h"
#include "assetc/BuildError.h"
#include "assetc/PoseCommand.h"

namespace fs = std::filesystem;

namespace {

// The fixture page is 400 px square, so each cell has a 40 px margin and is 480 px wide.
constexpr int kMargin = 40, kCell = 480;

struct Rgb {
    int r, g, b;
};

Rgb At(const Assetc::Image& image, int cell, int pageX, int pageY) {
    const std::uint8_t* p = image.Pixel(cell * kCell + kMargin + pageX, kMargin + pageY);
    return {p[0], p[1], p[2]};
}

bool Near(Rgb c, int r, int g, int b, int tolerance = 4) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

std::string Show(Rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

constexpr Rgb kBlueArm = {0x3f, 0xa9, 0xd9}, kPaper = {0xf2, 0xef, 0xe8};

Assetc::PoseOptions Options(const std::string& anim, std::vector<double> times) {
    return {TestContent::Rig(), "figure/figure", anim, std::move(times), {}};
}

TEST(PoseCommandTest, MovingBoneMovesBetweenTimes) {
    Assetc::Image image = Assetc::PoseCommand::Render(Options("wave", {0, 0.5}));
    ASSERT_EQ(image.width(), 2 * kCell);
    ASSERT_EQ(image.height(), kCell);
    // At 0 the front arm lies level to the right of its shoulder (250, 220).
    Rgb level = At(image, 0, 300, 220);
    EXPECT_TRUE(Near(level, kBlueArm.r, kBlueArm.g, kBlueArm.b)) << Show(level);
    // At 0.5 it is raised a quarter turn anticlockwise, and the body it hangs on is 10 px higher
    // and 5 % wider: the arm stands up about x = 252 from y = 214 to 128.
    Rgb gone = At(image, 1, 300, 220), raised = At(image, 1, 252, 165),
        before = At(image, 0, 252, 165);
    EXPECT_TRUE(Near(gone, kPaper.r, kPaper.g, kPaper.b)) << Show(gone);
    EXPECT_TRUE(Near(raised, kBlueArm.r, kBlueArm.g, kBlueArm.b)) << Show(raised);
    EXPECT_TRUE(Near(before, kPaper.r, kPaper.g, kPaper.b)) << Show(before);
    // The back arm is not keyed: it only follows the body up, above its setup top edge (210).
    Rgb back = At(image, 1, 100, 207), backBefore = At(image, 0, 100, 207);
    EXPECT_TRUE(Near(back, 0xd9, 0x57, 0x4a)) << Show(back);
    EXPECT_TRUE(Near(backBefore, kPaper.r, kPaper.g, kPaper.b)) << Show(backBefore);
}

TEST(PoseCommandTest, SlotAlphaAndTintReachOnlyTheirOwnPaint) {
    Assetc::Image image = Assetc::PoseCommand::Render(Options("talk", {0, 0.5, 1}));
    // The hidden mouth stays clear at 0, shows at 0.5.
    Rgb shut = At(image, 0, 200, 165), open = At(image, 1, 200, 165);
    EXPECT_TRUE(Near(shut, 0xff, 0xd3, 0x4d)) << Show(shut);
    EXPECT_TRUE(Near(open, 0x3b, 0x2a, 0x20)) << Show(open);
    // At 1 the head is tinted red at half alpha over the paper; the torso below keeps its colour.
    const double a = 128 / 255.0;
    Rgb head = At(image, 2, 220, 120), torso = At(image, 2, 200, 280);
    EXPECT_TRUE(Near(head, int(255 * a + kPaper.r * (1 - a) + 0.5), int(kPaper.g * (1 - a) + 0.5),
                     int(kPaper.b * (1 - a) + 0.5)))
        << Show(head);
    EXPECT_TRUE(Near(torso, 0xff, 0x7b, 0x6b)) << Show(torso);
}

TEST(PoseCommandTest, SetupPoseNeedsNoAnimations) {
    fs::path content = TestContent::CopyOf(TestContent::Rig(), "unkeyed");
    fs::remove(content / "sprites/figure/figure.anim");
    Assetc::PoseOptions options = Options("", {0.5, 1});
    options.content = content;
    Assetc::Image image = Assetc::PoseCommand::Render(options);
    EXPECT_EQ(image.width(), kCell);  // one cell: the setup pose has no times
    Rgb arm = At(image, 0, 300, 220), mouth = At(image, 0, 200, 165);
    EXPECT_TRUE(Near(arm, kBlueArm.r, kBlueArm.g, kBlueArm.b)) << Show(arm);
    // With no .anim nothing is hidden.
    EXPECT_TRUE(Near(mouth, 0x3b, 0x2a, 0x20)) << Show(mouth);
    // The kit's dot is drawn as in every sprite (the eye at (180, 130)).
    Rgb eye = At(image, 0, 180, 130);
    EXPECT_TRUE(Near(eye, 0x3b, 0x2a, 0x20)) << Show(eye);
    // The frame just outside the page, the origin dot at the root pivot (200, 380).
    Rgb frame = At(image, 0, -1, 100), dot = At(image, 0, 200, 380);
    EXPECT_TRUE(Near(frame, 0x9a, 0x9a, 0x9a)) << Show(frame);
    EXPECT_TRUE(Near(dot, 0xe0, 0x21, 0x8a)) << Show(dot);
    TestContent::RemoveScratch();
}

TEST(PoseCommandTest, FaultsNameTheirFile) {
    struct Case {
        const char* label;
        const char* skeleton;
        const char* anim;
        const char* expected;
    };
    const Case cases[] = {
        {"no such animation", "figure/figure", "dance",
         "has no animation \"dance\" (it has wave, talk, bow)"},
        {"no such figure", "figure/nobody", "", "nobody.svg: not found"},
        {"a path out of the sheets", "../figure", "", "<sheet>/<file>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Assetc::PoseOptions options = Options(c.anim, {});
        options.skeleton = c.skeleton;
        try {
            Assetc::PoseCommand::Render(options);
            ADD_FAILURE() << "drawn";
        } catch (const Assetc::BuildError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// The program itself: a PNG of the cells, FILE:LINE on a broken .anim, usage errors.
class PoseProgramTest : public ::testing::Test {
  protected:
    static void TearDownTestSuite() { TestContent::RemoveScratch(); }

    static int Run(const std::string& args, std::string& stderrText) {
        fs::path bin = fs::read_symlink("/proc/self/exe").parent_path() / "assetc";
        fs::path log = TestContent::Scratch("pose-log") / "stderr.txt";
        std::string cmd =
            "'" + bin.string() + "' pose " + args + " >/dev/null 2>'" + log.string() + "'";
        int status = std::system(cmd.c_str());
        stderrText = Assetc::FileIo::ReadText(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(PoseProgramTest, WritesThePngAndReportsFaults) {
    fs::path content = TestContent::CopyOf(TestContent::Rig(), "pose-cli");
    fs::path png = content.parent_path() / "out" / "wave.png";
    const std::string base = "--content '" + content.string() + "' --skeleton figure/figure ";
    std::string err;
    ASSERT_EQ(Run(base + "--anim wave --times 0,0.25,1 --out '" + png.string() + "'", err), 0)
        << err;
    Assetc::Bytes bytes = Assetc::FileIo::Read(png);
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    stbi_image_free(pixels);
    EXPECT_EQ(w, 3 * kCell);
    EXPECT_EQ(h, kCell);

    TestContent::WriteText(content / "sprites/figure/figure.anim",
                           "anim wave\nbone Body\n\nrotate 0 zero\n");
    EXPECT_EQ(Run(base + "--anim wave --out '" + png.string() + "'", err), 1);
    EXPECT_NE(err.find("figure.anim:4: bad number \"zero\""), std::string::npos) << err;

    for (const char* times : {"0,-1", "0,,1", "soon"}) {
        EXPECT_EQ(Run(base + "--anim wave --times " + times + " --out x.png", err), 2) << times;
        EXPECT_NE(err.find("--times"), std::string::npos) << err;
    }
    EXPECT_EQ(Run("--content x --out x.png", err), 2);  // no skeleton
}

}  // namespace
