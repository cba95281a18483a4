/*
 * Feeds layout JSON to Layout::Build and checks both what comes back and what lands in the log. A
 * malformed value or a failing component factory ends the build with a null result and an error
 * line naming the JSON path, while an unknown component type or a missing sprite is logged and the
 * build goes on. Most tests go through Fixture::Build, which makes a new LayoutContext per call
 * but keeps one log for the fixture's lifetime. Expected line counts therefore add up over builds
 * unless the test clears the log in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"

using namespace Engine;
using LayoutTest::Fixture;

namespace {

// A chain of objects `levels` deep, the top object being the first.
std::string Chain(int levels) {
    // Opens all the levels first and then closes as many, so two levels give {"name": "L0",
    // "children": [{"name": "L1", "children": []}]}. The innermost object keeps an empty children
    // array, which has to be accepted as valid.
    std::string json;
    for (int i = 0; i < levels; ++i)
        json += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    for (int i = 0; i < levels; ++i)
        json += "]}";
    return json;
}

// The path to the deepest object of Chain(levels). The top object adds no step, so the loop starts
// at 1: three levels give "children[0].children[0]" and one level gives an empty path.
std::string ChainPath(int levels) {
    std::string path;
    for (int i = 1; i < levels; ++i)
        path += (path.empty() ? "" : ".") + std::string("children[0]");
    return path;
}

}  // namespace

// Each case gets its own fixture, so its log starts empty and no object from an earlier case can
// hide a leak. The fixture also registers TickCounter, which the app setting case needs: an
// unregistered type would be skipped and its bad step never read.
TEST(LayoutErrors, EachFaultGivesNullAndOneLineWithItsPath) {
    struct Case {
        const char* what;
        std::string json;
        std::string line;  // after "prefabs/ui/mainview: "
    };
    // Each input must log exactly one line, so a new case should hold a single fault. Several sit
    // just past a limit: layer 32 where 31 is the highest, mask 4294967296 which is 2 to the 32nd,
    // and 1e300 which fits a double but not a float. Indices in paths count from zero, so the
    // third child is children[2]. The last case takes its depth from kMaxDepth but spells out 64
    // in the text, so the two must change together.
    const Case cases[] = {
        {"syntax", R"({"name": "A", )", "(top): not valid JSON: "},
        {"empty", "", "(top): not valid JSON: "},
        {"number beyond a double", R"({"name": "A", "layer": 1e400})", "(top): not valid JSON: "},
        {"top not an object", "[1, 2]", "(top): expected an object"},
        {"missing name", R"({"active": true})", "name: expected a string"},
        {"name a number", R"({"name": 5})", "name: expected a string"},
        {"active a string", R"({"name": "A", "active": "yes"})", "active: expected true or false"},
        {"layer too big", R"({"name": "A", "layer": 32})",
         "layer: expected an integer from 0 to 31"},
        {"layer negative", R"({"name": "A", "layer": -1})",
         "layer: expected an integer from 0 to 31"},
        {"layer fractional", R"({"name": "A", "layer": 1.5})",
         "layer: expected an integer from 0 to 31"},
        {"rect an array", R"({"name": "A", "rect": [0, 0]})", "rect: expected an object"},
        {"pivot too short", R"({"name": "A", "rect": {"pivot": [0.5]}})",
         "rect.pivot: expected an array of 2 numbers"},
        {"scale with a string", R"({"name": "A", "transform": {"scale": [1, 1, "x"]}})",
         "transform.scale: expected an array of 3 numbers"},
        {"position beyond a float", R"({"name": "A", "transform": {"position": [1e300, 0, 0]}})",
         "transform.position: expected an array of 3 numbers"},
        {"children an object", R"({"name": "A", "children": {}})", "children: expected an array"},
        {"child without a name", R"({"name": "A", "children": [{"name": "B"}, {"name": "C"}, {}]})",
         "children[2].name: expected a string"},
        {"child not an object", R"({"name": "A", "children": [null]})",
         "children[0]: expected an object"},
        {"component type a number",
         R"({"name": "A", "children": [{"name": "B"}, {"name": "C"},
             {"name": "D", "components": [{"type": 7}]}]})",
         "children[2].components[0].type: expected a string"},
        {"component without a type", R"({"name": "A", "components": [{"sprite": "x"}]})",
         "components[0].type: expected a string"},
        {"component a string", R"({"name": "A", "components": ["UIImage"]})",
         "components[0]: expected an object"},
        {"components an object", R"({"name": "A", "components": {"type": "UIImage"}})",
         "components: expected an array"},
        {"colour of three",
         R"({"name": "A", "components": [{"type": "UIImage", "color": [1, 1, 1]}]})",
         "components[0].color: expected an array of 4 numbers"},
        {"sprite a number", R"({"name": "A", "components": [{"type": "UIImage", "sprite": 5}]})",
         "components[0].sprite: expected a string"},
        {"unknown blend",
         R"({"name": "A", "components": [{"type": "SpriteRenderer", "blend": "multiply"}]})",
         "components[0].blend: expected one of \"alpha\", \"additive\""},
        {"collider size a number",
         R"({"name": "A", "components": [{"type": "BoxCollider", "size": 1}]})",
         "components[0].size: expected an array of 2 numbers"},
        {"alpha a string",
         R"({"name": "A", "components": [{"type": "AlphaGroup", "alpha": "half"}]})",
         "components[0].alpha: expected a number"},
        {"interactable a number",
         R"({"name": "A", "components": [{"type": "Button", "interactable": 0}]})",
         "components[0].interactable: expected true or false"},
        {"movement type unknown",
         R"({"name": "A", "components": [{"type": "ScrollArea", "movementType": 2}]})",
         "components[0].movementType: expected one of \"unrestricted\", \"elastic\", \"clamped\""},
        {"content a number",
         R"({"name": "A", "components": [{"type": "ScrollArea", "content": 1}]})",
         "components[0].content: expected a string"},
        {"mask beyond 32 bits",
         R"({"name": "A", "components": [{"type": "Camera", "cullingMask": 4294967296}]})",
         "components[0].cullingMask: expected a 32-bit layer mask"},
        {"app setting wrong",
         R"({"name": "A", "components": [{"type": "TickCounter", "step": "two"}]})",
         "components[0].step: expected an integer from -2147483648 to 2147483647"},
        {"too deep", Chain(Layout::kMaxDepth + 1),
         ChainPath(Layout::kMaxDepth + 1) + ": nesting deeper than 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        // Counted before the build, so whatever the engine itself put in the scene doesn't matter;
        // only a difference afterwards does.
        int roots = f.e.scene.rootCount();
        EXPECT_EQ(f.Build(c.json), nullptr);
        // Stops here on a mismatch, because the checks below read lines[0].
        ASSERT_EQ(f.log.lines.size(), 1u);
        EXPECT_EQ(f.log.lines[0].level, LogLevel::Error);
        // rfind with position 0 can only match at the very start, so this is a prefix test. The
        // text the JSON parser adds after "not valid JSON: " is free to vary.
        EXPECT_EQ(f.log.lines[0].message.rfind("prefabs/ui/mainview: " + c.line, 0), 0u)
            << f.log.lines[0].message;
        // Nothing of the half-built tree is left behind.
        EXPECT_EQ(f.e.scene.rootCount(), roots);
    }
}

// The accepted side of the depth limit, paired with the "too deep" case one level further.
TEST(LayoutErrors, DeepestAllowedChainBuilds) {
    Fixture f;
    auto asset = f.Build(Chain(Layout::kMaxDepth));
    ASSERT_NE(asset, nullptr);
    EXPECT_TRUE(f.log.lines.empty());
    SceneObject* o = asset->templateObject();
    // Starts at 1 because the top object counts as a level; each step down adds one.
    int levels = 1;
    while (o->childCount() > 0) {
        o = o->GetChild(0);
        ++levels;
    }
    EXPECT_EQ(levels, Layout::kMaxDepth);
}

TEST(LayoutErrors, UnknownComponentTypeIsLoggedOncePerBuildAndSkipped) {
    // Wobble appears on the parent and again on the child, each time ahead of a known type, so the
    // test also shows that components after a skipped one are still added.
    const char* json = R"({"name": "A",
      "components": [{"type": "Wobble", "speed": 3}, {"type": "Button"}],
      "children": [{"name": "B", "components": [{"type": "Wobble"}, {"type": "TickCounter"}]}]})";
    Fixture f;
    for (int build = 1; build <= 2; ++build) {
        SCOPED_TRACE(build);
        auto asset = f.Build(json);
        ASSERT_NE(asset, nullptr);
        // Two uses of the same unknown type make one problem, and the second build again reports 1
        // because the count belongs to its own context.
        EXPECT_EQ(f.problems, 1);
        // The log isn't cleared between the builds, so the total equals the build number: one line
        // after the first, two after the second.
        EXPECT_EQ(f.LinesContaining("unknown component type \"Wobble\""),
                  static_cast<std::size_t>(build));
        // The path right after the source name is the parent's own, so the type is reported where
        // it was met first and not at children[0].
        EXPECT_TRUE(f.log.Contains("prefabs/ui/mainview: components[0].type: "));
        SceneObject* a = asset->templateObject();
        EXPECT_EQ(a->componentCount(), 1);  // the button alone
        EXPECT_NE(a->GetComponent<Button>(), nullptr);
        EXPECT_NE(a->FindChild("B")->GetComponent<LayoutTest::TickCounter>(), nullptr);
    }
}

TEST(LayoutErrors, FactoryFailuresAlwaysReachTheLog) {
    Fixture f;
    ComponentRegistry registry;
    // Returns false without logging anything, so the line expected below has to come from the
    // build itself.
    registry.Register("Silent",
                      [](SceneObject&, const nlohmann::json&, LayoutContext&) { return false; });
    // at() throws when the key is absent. The build must turn that exception into a null result
    // and a log line instead of letting it escape.
    registry.Register("Throws", [](SceneObject&, const nlohmann::json& s, LayoutContext&) {
        return s.at("missing").get<bool>();
    });
    for (const char* type : {"Silent", "Throws"}) {
        SCOPED_TRACE(type);
        // Both factories share one fixture, so the first one's line must go before exactly one is
        // expected again.
        f.log.lines.clear();
        LayoutContext ctx(LayoutTest::kSource);
        // The context holds only a pointer, so the registry has to outlive the build.
        // Fixture::Build makes its own context, which is why this test calls Layout::Build
        // directly.
        ctx.registry = &registry;
        std::string json =
            R"({"name": "A", "components": [{"type": ")" + std::string(type) + R"("}]})";
        EXPECT_EQ(Layout::Build(json, ctx), nullptr);
        ASSERT_EQ(f.log.lines.size(), 1u);
        EXPECT_EQ(f.log.lines[0].message.rfind(
                      "prefabs/ui/mainview: components[0]: component \"" + std::string(type), 0),
                  0u)
            << f.log.lines[0].message;
    }
    // A private registry hides the shared one.
    LayoutContext ctx(LayoutTest::kSource);
    ctx.registry = &registry;
    // Button builds in the tests that use the shared registry, but here it is unknown. That is
    // logged and skipped, not a failure, so the asset is still made.
    EXPECT_NE(Layout::Build(R"({"name": "A", "components": [{"type": "Button"}]})", ctx), nullptr);
    EXPECT_TRUE(f.log.Contains("unknown component type \"Button\""));
}

TEST(LayoutErrors, NoSceneNoBuild) {
    // Only a log capture and no Fixture, since that would bring an engine and its scene along.
    TestSupport::LogCapture log;
    // Fails early if an engine from another test left its scene current, which would make the null
    // result below meaningless.
    ASSERT_EQ(Scene::Current(), nullptr);
    LayoutContext ctx(LayoutTest::kSource);
    EXPECT_EQ(Layout::Build(R"({"name": "A"})", ctx), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.Contains("prefabs/ui/mainview: (top): there is no scene"));
}

// An archive that did not open takes every sprite it holds with it: one line says where the
// first was wanted and one counts the rest, however many there are.
TEST(LayoutErrors, MissingSpritesAreLoggedOncePerArchiveThenCounted) {
    std::string children;
    // Five refs name "gone" and one names "other". "gone:a" comes twice, so there are five
    // different missing sprites.
    const char* refs[] = {"gone:a", "gone:b", "other:x", "gone:c", "gone:a", "gone:d"};
    for (const char* ref : refs) {
        children += std::string(children.empty() ? "" : ",") +
                    R"({"name": "I", "components": [{"type": "UIImage", "sprite": ")" + ref +
                    R"("}]})";
    }
    Fixture f;
    // The one sprite the resolver knows. It sits on the top object and must add neither a line nor
    // a problem.
    f.sprites.Add("kept:y");
    auto asset = f.Build(R"({"name": "A", "components": [{"type": "UIImage", "sprite": "kept:y"}],
                    "children": [)" +
                         children + "]}");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(f.problems, 5) << "every missing sprite is a problem, logged or counted";
    std::vector<std::string> lines;
    for (const auto& line : f.log.lines)
        lines.push_back(line.message);
    // Compares whole lines in order. The repeated "gone:a" isn't counted again, so the rest of
    // "gone" is b, c and d, which makes 3. "other" lost only one sprite and gets no counting line.
    // The two first lines plus the 3 counted give the 5 problems above.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "prefabs/ui/mainview: children[0].components[0].sprite: no sprite "
                         "\"gone:a\"",
                         "prefabs/ui/mainview: children[2].components[0].sprite: no sprite "
                         "\"other:x\"",
                         "prefabs/ui/mainview: and 3 more sprites missing from \"gone\"",
                     }));
    // A build that fails still counts what it found missing before it stopped.
    f.log.lines.clear();
    // The faulty object comes seventh, after the six sprite children, so their misses are already
    // known when the build gives up.
    EXPECT_EQ(f.Build(R"({"name": "A", "children": [)" + children + R"(, {"active": 3}]})"),
              nullptr);
    EXPECT_EQ(f.LinesContaining("and 3 more sprites missing from \"gone\""), 1u);
}
