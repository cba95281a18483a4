/*
 * Tests the camera service's setup, its clamping to the scene's width, its scroll event and its
 * visibility check. Expected values come from wSize, half the visible width in world units, about
 * 9.10 on this screen. The screen size and scene camera must be set before the service is first
 * fetched, because it reads both when it is built.
 */
#include <gtest/gtest.h>

#include <any>
#include <vector>

#include "core/GameEvent.h"
#include "platform/device/Screen.h"
#include "services/CameraManager.h"
#include "support/SceneCamera.h"
#include "support/TestEngine.h"

using Game::Manager::CameraManager;

namespace {

// The camera service over a fresh scene camera on a 1920 x 1080 screen: wSize = 16/9 * 5.12.
class CameraManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Screen::SetCurrentResolution(1920, 1080);
        camera = TestSupport::MakeSceneCamera();
        camera->orthographicSize = 3;  // the service sets its own
        CameraManager::ResetInstanceForTests();
    }
    void TearDown() override { CameraManager::ResetInstanceForTests(); }

    TestSupport::TestEngine e;
    Engine::Camera* camera = nullptr;
    const float wSize = 1920.0f / 1080.0f * 5.12f;
};

void Record(Game::Core::BaseEvent& evt);
// The handler is a plain function and can't capture, so the fractions go into a global that a test
// must clear before it binds.
std::vector<float> g_fractions;
void Record(Game::Core::BaseEvent& evt) {
    g_fractions.push_back(std::any_cast<float>(evt.Parameters()));
}

}  // namespace

TEST_F(CameraManagerTest, SetsUpTheSceneCamera) {
    CameraManager& m = CameraManager::Instance();
    EXPECT_EQ(m.camera.Get(), camera);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.12f);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 15.0f);
    EXPECT_FLOAT_EQ(m.wSize, wSize);
    // World units per screen pixel: the full width of about 18.2 units over 1920 pixels, or
    // roughly 0.0095.
    EXPECT_FLOAT_EQ(m.perWSize, wSize * 2 / 1920);
}

TEST_F(CameraManagerTest, CalculateXKeepsTheCameraInsideTheScene) {
    CameraManager& m = CameraManager::Instance();
    struct Case {
        float border, x, expected;
    };
    // With border 30 the camera may stand between 9.10 and 20.90. With border w + 2 the upper
    // limit is 2, below the lower one, so the order of the two checks decides the result: x = 1
    // gives 9.10, while x = 9.10 gives 2.
    const float w = wSize;
    const Case cases[] = {
        {30, 0, w},
        {30, w + 1, w + 1},
        {30, 100, 30 - w},
        {30, 30 - w, 30 - w},
        // A scene narrower than the screen: below wSize gives wSize, at or above it maxX.
        {w + 2, 1, w},
        {w + 2, w, 2},
        {w + 2, w + 5, 2},
    };
    for (const Case& c : cases) {
        m.SetBorder(c.border);
        EXPECT_FLOAT_EQ(m.CalculateX(c.x), c.expected) << "border " << c.border << " x " << c.x;
    }
}

TEST_F(CameraManagerTest, MovesFireTheScrollFraction) {
    CameraManager& m = CameraManager::Instance();
    g_fractions.clear();
    m.Bind(Game::Main::Event::GameEvent::CAMERA_POS_CHANGED,
           Game::Core::EventObjectHandler(&Record));
    // The fraction is (x - wSize) / (2 wSize) after clamping, so 2 wSize gives 0.5 and 10 wSize,
    // held at 3 wSize, gives 1. Four events are expected from four moves, so setting the border
    // fires none and a vertical move fires one.
    m.SetBorder(wSize * 4);  // the camera may travel from wSize to 3 wSize
    m.SetPositionX(0);
    m.SetPositionX(wSize * 2);
    m.SetPositionX(wSize * 10);
    m.SetPositionY(2);
    ASSERT_EQ(g_fractions.size(), 4u);
    EXPECT_FLOAT_EQ(g_fractions[0], 0.0f);
    EXPECT_FLOAT_EQ(g_fractions[1], 0.5f);
    EXPECT_FLOAT_EQ(g_fractions[2], 1.0f);
    EXPECT_EQ(m.GetCameraPosition(), Engine::Vec3(wSize * 3, 2, -6));
    m.ResetPosition();  // the scene's bottom-left corner at the screen's
    EXPECT_EQ(m.GetCameraPosition(), Engine::Vec3(wSize, 5.12f, -6));
}

TEST_F(CameraManagerTest, FarClipAndTheVisibleRange) {
    CameraManager& m = CameraManager::Instance();
    for (float v : {0.0f, -1.0f}) {
        m.SetCameraFar(v);
        EXPECT_FLOAT_EQ(camera->farClipPlane, 15.0f) << v;
    }
    m.SetCameraFar(3);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 3.0f);
    // The camera at x = 0: visible strictly within ±(wSize + err).
    EXPECT_TRUE(m.InCamera({wSize + 0.99f, 0, 0}, 1));
    // A point exactly on the limit counts as outside, on either side.
    EXPECT_FALSE(m.InCamera({wSize + 1, 0, 0}, 1));
    EXPECT_FALSE(m.InCamera({-wSize - 1, 0, 0}, 1));
    EXPECT_TRUE(m.InCamera({-wSize, 0, 0}, 0.01f));
}

// Uses no fixture, so no scene camera is made for this test. The reset at the end keeps the
// service without a camera from reaching the next test.
TEST(CameraManagerWithoutCamera, LogsThroughTraceAndStaysInert) {
    TestSupport::TestEngine e;
    CameraManager::ResetInstanceForTests();
    CameraManager& m = CameraManager::Instance();
    EXPECT_TRUE(m.camera == nullptr);
    m.SetPosition(1, 2);  // no camera to move; no crash
    m.SetCameraFar(5);
    CameraManager::ResetInstanceForTests();
}
