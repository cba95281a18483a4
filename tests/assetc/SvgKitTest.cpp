// Parts of the shared kit are drawn into every sprite that uses them.
#include <gtest/gtest.h>

#include "TestContent.h"
#include "assetc/SvgDocument.h"
#include "assetc/SvgKit.h"
#include "assetc/SvgRenderer.h"

namespace fs = std::filesystem;

namespace {

// Scratch folders are removed once, after the last test of the suite, not between tests. Each test
// therefore takes a scratch name of its own.
class SvgKitTest : public ::testing::Test {
  protected:
    static void TearDownTestSuite() { TestContent::RemoveScratch(); }
};

TEST_F(SvgKitTest, UsedPartIsDrawnAndUnusedDocumentStaysAsItIs) {
    fs::path dir = TestContent::Scratch("kit");
    // The circle is centred on the symbol's origin, so three quarters of it lie at negative
    // coordinates. Without overflow="visible" those would be clipped away.
    TestContent::WriteText(dir / "kit" / "eyes.svg",
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                           "<symbol id=\"kit-dot\" overflow=\"visible\">"
                           "<circle r=\"8\" fill=\"#ff0000\"/></symbol></svg>");
    TestContent::WriteText(dir / "kit" / "README.md", "# The kit\nParts for every face.\n");
    const std::string plain =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
        "<rect width=\"4\" height=\"4\" fill=\"#0000ff\"/></svg>";
    TestContent::WriteText(dir / "plain.svg", plain);
    TestContent::WriteText(dir / "face.svg",
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
                           "<use href=\"#kit-dot\" x=\"20\" y=\"20\"/></svg>");
    Assetc::SvgKit kit = Assetc::SvgKit::Load(dir / "kit");
    ASSERT_FALSE(kit.empty());

    Assetc::SvgDocument plainDoc = Assetc::SvgDocument::Load(dir / "plain.svg", &kit);
    // A document that uses no part must come through byte for byte, even with a kit at hand.
    EXPECT_EQ(std::string(plainDoc.bytes().begin(), plainDoc.bytes().end()), plain);

    Assetc::SvgDocument face = Assetc::SvgDocument::Load(dir / "face.svg", &kit);
    EXPECT_FALSE(face.IsScene()) << "the kit's defs add no named groups";
    Assetc::Image image = Assetc::SvgRenderer(face).Render("", {}, {0, 0, 40, 40});
    // The use element puts the circle's centre at (20, 20). With radius 8 it reaches from 12 to
    // 28, so this pixel is opaque red and (2, 2) stays transparent.
    const std::uint8_t* centre = image.Pixel(20, 20);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[2], 0);
    EXPECT_EQ(centre[3], 255);
    EXPECT_EQ(image.Pixel(2, 2)[3], 0) << "nothing drawn outside the part";
}

TEST_F(SvgKitTest, MissingFolderIsAnEmptyKit) {
    // Scratch makes "nokit" but no "kit" inside it, so Load gets a path that does not exist.
    EXPECT_TRUE(Assetc::SvgKit::Load(TestContent::Scratch("nokit") / "kit").empty());
}

}  // namespace
