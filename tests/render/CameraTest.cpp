/*
 * Pins down how a camera maps points between world, screen and viewport space, which depths it
 * shows and which camera counts as the main one. Each case or test builds its own TestEngine
 * before any camera and expects none left over. Screen and viewport z hold the distance in front
 * of the camera, so a point survives the trip there and back.
 */
#include <gtest/gtest.h>

#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "support/SceneCamera.h"
#include "support/TestEngine.h"

using namespace Engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Camera, ConversionsRoundTripAtEveryAspect) {
    struct Case {
        int w, h;
        float halfWidth;
    };
    // The view reaches 5.12 units up and down at each size and its width follows the aspect:
    // 1024x768 gives 5.12 * 4 / 3, about 6.83. Multiplying first keeps the ratio in float; 16 / 9
    // alone would be 1.
    const Case cases[] = {{1920, 1080, 5.12f * 16 / 9},
                          {2400, 1080, 5.12f * 2400 / 1080},
                          {1024, 768, 5.12f * 4 / 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        TestSupport::TestEngine e;
        Screen::SetCurrentResolution(c.w, c.h);
        Camera* cam = TestSupport::MakeSceneCamera({1.5f, -0.5f, -6});
        EXPECT_EQ(Camera::main(), cam);
        EXPECT_NEAR(cam->halfWidth(), c.halfWidth, 1e-4f);
        // The screen's corners and centre, origin bottom left.
        ExpectNear(cam->ScreenToWorldPoint({0, 0, 6}), {1.5f - c.halfWidth, -5.62f, 0});
        ExpectNear(cam->ScreenToWorldPoint({float(c.w), float(c.h), 6}),
                   {1.5f + c.halfWidth, 4.62f, 0});
        ExpectNear(cam->WorldToScreenPoint({1.5f, -0.5f, 0}), {c.w / 2.0f, c.h / 2.0f, 6});
        ExpectNear(cam->WorldToViewportPoint({1.5f + c.halfWidth, 4.62f, 3}), {1, 1, 9});
        for (Vec3 p : {Vec3{-3.25f, 2.0f, 0.0f}, Vec3{7.0f, -4.9f, 1.0f}, Vec3{0, 0, 8}}) {
            ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p);
            ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p);
            Vec3 s = cam->WorldToScreenPoint(p);
            // Pixel values run into the thousands, where float rounding is coarser, hence the
            // wider tolerance.
            ExpectNear(cam->ViewportToScreenPoint(cam->ScreenToViewportPoint(s)), s, 1e-2f);
        }
    }
}

TEST(Camera, DepthRangeIsBetweenTheClipPlanes) {
    TestSupport::TestEngine e;
    Camera* cam = TestSupport::MakeSceneCamera();
    struct Case {
        float z;
        bool visible;
    };
    for (Case c : {Case{0, true}, Case{9, true}, Case{9.01f, false}, Case{-5.7f, true},
                   Case{-5.8f, false}, Case{-7, false}})
        EXPECT_EQ(cam->InDepthRange(c.z), c.visible) << c.z;
}

TEST(Camera, MainIsTheMarkedOneElseTheFirstEnabled) {
    TestSupport::TestEngine e;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* ui = SceneObject::Create("UICamera")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), ui);
    // The UI camera was added first, so this switch shows that creation order does not outrank the
    // mark.
    Camera* main = TestSupport::MakeSceneCamera();
    EXPECT_EQ(Camera::main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), ui);
}
