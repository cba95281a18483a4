/*
 * Checks that components can be built from JSON settings by type name. The fixture fills a
 * registry with factories, and Add looks one up, creates a scene object and hands the factory that
 * object, the settings and a layout context that supplies sprites. Tests then read the new
 * component's fields through the object, or the captured log when the settings are faulty. No
 * frame is run, so the fields are seen just as the factory left them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "components/BehaviourComponents.h"
#include "components/BreathObject.h"
#include "components/ButtonObject.h"
#include "components/FrameAnimation.h"
#include "components/HorizontalMoveObject.h"
#include "components/LocalMoveObject.h"
#include "components/RotateObject.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/LayoutContext.h"
#include "platform/scene/SceneObject.h"
#include "support/TestEngine.h"

using namespace Engine;
using namespace BasicScript::Component;
using json = nlohmann::json;

namespace {

class RegistrationTest : public ::testing::Test {
  protected:
    RegistrationTest() { RegisterBehaviourComponents(registry); }

    // Builds one component on a fresh object as a layout would: the settings sit beside the
    // component's "type".
    bool Add(const std::string& type, json settings) {
        // The settings are a copy, so adding the type does not alter the JSON of the caller.
        settings["type"] = type;
        const ComponentRegistry::Factory* f = registry.Find(type);
        if (!f) {
            // Reported as a failure of its own, because a test expecting a refusal would otherwise
            // take the false returned for an unknown type as a pass.
            ADD_FAILURE() << type << " is not registered";
            return false;
        }
        // Each call replaces the object, so tests must read a component before adding the next
        // one.
        object = SceneObject::Create("O");
        return (*f)(*object, settings, ctx);
    }

    TestSupport::TestEngine e;
    TestSupport::LogCapture logs;
    ComponentRegistry registry;
    // Stands in for sprite loading: the reference "missing" finds nothing, and other references
    // give a new sprite carrying that name, so a test can tell which reference ended up where.
    LayoutContext ctx{"test.layout", [](std::string_view ref) -> std::shared_ptr<const Sprite> {
                          if (ref == "missing") return nullptr;
                          auto s = std::make_shared<Sprite>();
                          s->name = std::string(ref);
                          return s;
                      }};
    SceneObject* object = nullptr;
};

TEST_F(RegistrationTest, EveryComponentIsThereWithItsDefaults) {
    for (const char* type :
         {"BlinkObject", "BreathObject", "ButtonObject", "DragObject", "FloatObject",
          "FrameAnimation", "HorizontalMoveObject", "VerticalMoveObject", "LocalMoveObject",
          "RotateObject", "Line", "FoodObject"}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(Add(type, json::object()));
        // A count of 1 shows that the factory adds its own component and nothing else; a
        // FrameAnimation, for one, brings no renderer with it.
        EXPECT_EQ(object->componentCount(), 1);
    }
    Add("BreathObject", json::object());
    auto* b = object->GetComponent<BreathObject>();
    EXPECT_TRUE(b->isRandom);
    EXPECT_EQ(b->maxAlpha, 1.0f);
    EXPECT_EQ(b->minResetTime, 2.0f);
    EXPECT_EQ(b->maxResetTime, 5.0f);
    EXPECT_EQ(b->speed, 1.0f);
}

TEST_F(RegistrationTest, SettingsReachTheFields) {
    // The mode is read from "breathType" because "type" already holds the component's name;
    // RotateObject uses "rotateType" for the same reason.
    ASSERT_TRUE(
        Add("BreathObject", {{"breathType", "UIImage"}, {"isRandom", false}, {"minAlpha", 0.3}}));
    auto* b = object->GetComponent<BreathObject>();
    EXPECT_EQ(b->type, BreathObject::Type::UIImage);
    EXPECT_FALSE(b->isRandom);
    EXPECT_FLOAT_EQ(b->minAlpha, 0.3f);

    ASSERT_TRUE(Add("ButtonObject", {{"zoomInScaleX", 1.2}, {"zoomOutScaleY", 0.9}}));
    EXPECT_FLOAT_EQ(object->GetComponent<ButtonObject>()->zoomInScaleX, 1.2f);
    EXPECT_FLOAT_EQ(object->GetComponent<ButtonObject>()->zoomOutScaleY, 0.9f);

    // Whole JSON numbers are accepted for float fields: 12 arrives as 12.0.
    ASSERT_TRUE(Add("HorizontalMoveObject", {{"randomSpeed", true}, {"maxX", 12}}));
    EXPECT_TRUE(object->GetComponent<HorizontalMoveObject>()->randomSpeed);
    EXPECT_EQ(object->GetComponent<HorizontalMoveObject>()->maxX, 12.0f);

    ASSERT_TRUE(Add("LocalMoveObject", {{"moveType", "Y"}, {"timer", 0.5}}));
    EXPECT_EQ(object->GetComponent<LocalMoveObject>()->moveType, LocalMoveObject::MoveType::Y);
    EXPECT_EQ(object->GetComponent<LocalMoveObject>()->timer, 0.5f);

    ASSERT_TRUE(Add("RotateObject", {{"rotateType", "Range"}, {"range", 15}, {"isLeft", true}}));
    EXPECT_EQ(object->GetComponent<RotateObject>()->type, RotateObject::RotateType::Range);
    EXPECT_TRUE(object->GetComponent<RotateObject>()->isLeft);
}

// A sprite that cannot be found is logged but does not refuse the component. Its slot stays null,
// so later frames keep their index and maxFrame() is still 3 - 1 = 2.
TEST_F(RegistrationTest, FramesAreSpritesInOrderAndAMissingOneKeepsItsPlace) {
    ASSERT_TRUE(Add("FrameAnimation",
                    {{"frames", {"a", "missing", "c"}}, {"interval", 0.1}, {"isLoop", true}}));
    auto* anim = object->GetComponent<FrameAnimation>();
    ASSERT_EQ(anim->assets.sprites.size(), 3u);
    EXPECT_EQ(anim->assets.sprites[0]->name, "a");
    EXPECT_EQ(anim->assets.sprites[1], nullptr);
    EXPECT_EQ(anim->assets.sprites[2]->name, "c");
    EXPECT_EQ(anim->maxFrame(), 2);
    EXPECT_TRUE(anim->isLoop);
    EXPECT_TRUE(logs.Contains("frames[1]"));
}

TEST_F(RegistrationTest, WrongTypesAreRefusedWithTheirPath) {
    struct Case {
        const char* type;
        json settings;
        const char* path;
    };
    // A wrong value makes the factory return false and log where it was, down to the item in a
    // list. The first case is a string as required, but not a known mode. The JSON library reads
    // {"a", 3} as a list, since its items are not themselves pairs.
    const Case cases[] = {
        {"FloatObject", {{"floatType", "Wobble"}}, "floatType"},
        {"FrameAnimation", {{"frames", "a"}}, "frames"},
        {"FrameAnimation", {{"frames", {"a", 3}}}, "frames[1]"},
        {"ButtonObject", {{"zoomInScaleX", "big"}}, "zoomInScaleX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Old lines are dropped so that a path logged by an earlier case cannot satisfy this one.
        logs.lines.clear();
        EXPECT_FALSE(Add(c.type, c.settings));
        EXPECT_TRUE(logs.Contains(c.path));
    }
}

}  // namespace
