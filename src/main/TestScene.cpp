/*
 * Paints its own pictures into RGBA byte arrays, wraps them as sprites and hangs them on scene
 * objects, so three check scenes can be built without loading an image. Pixels flow one way: the
 * painting helpers return shared sprites, the placing helpers put them on objects, and the three
 * public builders at the end add behaviour such as colliders, buttons, a skeleton or particles.
 * The UI builder needs an object at Canvas/UILayer in the current scene before it is called. Once
 * the sprite scene is built, its dragging runs from a component that is ticked and keeps one held
 * ball per finger.
 */
#include "main/TestScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonData.h"
#include "platform/device/Log.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollArea.h"
#include "platform/ui/UIImage.h"
#include "services/AudioConst.h"
#include "services/AudioManager.h"
#include "utils/ColorUtil.h"

namespace Plinky {
namespace {

using Engine::Color32;

constexpr Color32 kOutline{0x3b, 0x2a, 0x20, 255};

// Blends each channel, alpha included: t = 0 gives a and t = 1 gives b. The bytes are promoted to
// int before the subtraction, so falling values work too: 200 to 100 at t = 0.25 gives 175. Keep t
// within 0 to 1, as the callers here do, or the result may not fit a byte.
Color32 Mix(Color32 a, Color32 b, float t) {
    auto m = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// A picture-book ball: outline, flat fill, a soft shadow crescent and a highlight, with
// anti-aliased edges from the distance to each shape.
std::shared_ptr<Engine::Sprite> Ball(int size, Color32 base, Color32 light, Color32 shadow) {
    // Starts as all zeros, so the pixels skipped below stay fully transparent.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4, 0);
    // The radius stops one pixel short of the half size, which leaves room for the soft edge. At
    // size 256, c is 128 and r is 127, and cover reaches 0 at a distance of 127.5, just where the
    // outermost pixel centres lie.
    float r = size * 0.5f - 1.0f, c = size * 0.5f;
    float outline = 6.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's centre, hence the half, so that opposite pixels lie at
            // equal distances and the ball comes out symmetrical.
            float dx = x + 0.5f - c, dy = y + 0.5f - c;
            float d = std::sqrt(dx * dx + dy * dy);
            // A ramp one pixel wide across the rim: with r = 127, a distance of 126.5 is fully
            // covered, 127 half covered and 127.5 not at all.
            float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) continue;
            Color32 col = base;
            // Distance from a circle shifted up and left by a quarter of the radius on each axis;
            // what lies outside it is in shadow. With r = 127 the limit is about 120.7 and the
            // shift along the diagonal about 44.9, so toward the bottom right the shadow starts
            // some 76 pixels from the centre, while the top left has none.
            float sd = std::hypot(dx + r * 0.25f, dy + r * 0.25f);  // shadow: bottom right
            if (sd > r * 0.95f) col = shadow;
            float hd = std::hypot(dx + r * 0.35f, dy + r * 0.35f);  // highlight: top left
            col = Mix(col, light, std::clamp(r * 0.28f - hd + 0.5f, 0.0f, 1.0f));
            // Goes last so that it covers both the shadow and the base colour at the rim. Its
            // width is in pixels, not a share of the radius, so a small ball gets a relatively
            // thicker line.
            col = Mix(col, kOutline, std::clamp(d - (r - outline) + 0.5f, 0.0f, 1.0f));
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = col.r;
            p[1] = col.g;
            p[2] = col.b;
            // Coverage goes into alpha alone; the colour bytes are not multiplied by it.
            p[3] = static_cast<std::uint8_t>(std::lround(255 * cover));
        }
    auto s = std::make_shared<Engine::Sprite>();
    s->texture = Engine::Texture::FromRgba(size, size, std::move(px));
    s->rect = {0, 0, size, size};
    return s;
}

// A vertical gradient strip, stretched by its object's scale.
std::shared_ptr<Engine::Sprite> Strip(Color32 top, Color32 bottom, int height) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(height) * 4 * 4);
    for (int y = 0; y < height; ++y) {
        // Dividing by height - 1 makes the last row exactly the bottom colour. The height must be
        // at least 2, since 1 would divide zero by zero.
        Color32 c = Mix(top, bottom, y / static_cast<float>(height - 1));
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * 4 + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    }
    auto s = std::make_shared<Engine::Sprite>();
    s->texture = Engine::Texture::FromRgba(4, height, std::move(px));
    s->rect = {1, 0, 2, height};  // inner columns: no bleeding at the stretched edges
    return s;
}

// Returns the new object so that a caller can add more components to it; Backdrop has no further
// use for it and drops it.
Engine::SceneObject* Place(const char* name, std::shared_ptr<const Engine::Sprite> sprite,
                           Engine::Vec3 pos, Engine::Vec3 scale) {
    Engine::SceneObject* go = Engine::SceneObject::Create(name);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<Engine::SpriteRenderer>()->SetSprite(std::move(sprite));
    return go;
}

// Lets fingers pick the balls up: a ball under a finger that goes down grows a little and follows
// that finger until it lifts. Several fingers carry several balls.
class BallToys : public Engine::ComponentT<BallToys> {
  protected:
    // The menu tune plays softly under the toys.
    void OnFirstEnable() override {
        Game::Manager::AudioManager& audio = Game::Manager::AudioManager::Instance();
        audio.PlayMusic(Game::Const::AudioConst::MUSIC_MAIN_VIEW);
        audio.SetMusicVolume(0.6f);
    }

    // Looks at the touches of this frame and stores results by finger id, not by position in the
    // touch list, so a finger keeps its ball when another one lifts and the list shifts.
    void Tick() override {
        Engine::Camera* cam = Engine::Camera::main();
        if (!cam) return;
        for (int i = 0; i < Engine::Input::touchCount(); ++i) {
            const Engine::Touch& t = Engine::Input::GetTouch(i);
            // The id indexes held_, so only 0 to 11 can be used; a touch with another id is
            // ignored.
            if (t.fingerId < 0 || t.fingerId >= kFingers) continue;
            Engine::Vec3 world = cam->ScreenToWorldPoint({t.position.x, t.position.y, 6});
            // A reference to the slot itself, so that Grab and Release can fill and clear it.
            Engine::Ref<Engine::Transform>& held = held_[t.fingerId];
            switch (t.phase) {
                case Engine::TouchPhase::Began:
                    Grab(held, world.xy());
                    break;
                case Engine::TouchPhase::Moved:
                case Engine::TouchPhase::Stationary:
                    // The ball's centre jumps to the finger, but its own z is kept so that its
                    // depth among the other balls does not change. The slot is empty when the
                    // finger went down beside the balls.
                    if (held) held->SetPosition({world.x, world.y, held->position().z});
                    break;
                // Whatever phase is left ends the touch, so the ball is let go however that came
                // about.
                default:
                    Release(held);
                    break;
            }
        }
    }

  private:
    static constexpr int kFingers = 12;

    // Takes the first collider the query reports under the point and leaves the slot empty when
    // there is none.
    void Grab(Engine::Ref<Engine::Transform>& held, Engine::Vec2 at) {
        // If the finger's last touch never reported an end, its old ball is still enlarged;
        // letting go first restores that size before the slot is overwritten.
        Release(held);
        if (Engine::Physics2D::OverlapPointAll(at, Engine::Physics2D::kAllLayers, hits_) == 0)
            return;
        held = hits_.front()->transform();
        Game::Manager::AudioManager::Instance().PlaySound(Game::Const::AudioConst::TOUCH, 0);
        Engine::Vec3 s = held->localScale();
        // Multiplying keeps both the ball's own size and its mirroring: Berry's x goes from -1.2
        // to -1.44. Two fingers on one ball multiply twice, and their two releases divide twice,
        // so the size still comes back. The factor here and in Release must stay the same.
        held->SetLocalScale({s.x * 1.2f, s.y * 1.2f, s.z});
    }
    // Does nothing on an empty slot, so Grab can call it without checking. Clearing the slot
    // afterwards keeps a second call from shrinking the ball again.
    static void Release(Engine::Ref<Engine::Transform>& held) {
        if (!held) return;
        Engine::Vec3 s = held->localScale();
        held->SetLocalScale({s.x / 1.2f, s.y / 1.2f, s.z});
        held = nullptr;
    }

    // Indexed by finger id; an empty slot means that finger carries nothing.
    Engine::Ref<Engine::Transform> held_[kFingers];
    std::vector<Engine::BoxCollider*> hits_;
};

enum class Palette { Coral, Sun, Berry, Grass };

// A ball in one of the content guide's colours (base, light, shadow).
std::shared_ptr<Engine::Sprite> PaletteBall(Palette p, int size) {
    switch (p) {
        case Palette::Coral:
            return Ball(size, {0xff, 0x7b, 0x6b, 255}, {0xff, 0xab, 0x9f, 255},
                        {0xd9, 0x57, 0x4a, 255});
        case Palette::Sun:
            return Ball(size, {0xff, 0xd3, 0x4d, 255}, {0xff, 0xe7, 0x9a, 255},
                        {0xf0, 0xa8, 0x30, 255});
        case Palette::Berry:
            return Ball(size, {0xd9, 0x6b, 0xd0, 255}, {0xf0, 0xa6, 0xea, 255},
                        {0xa8, 0x4a, 0xa1, 255});
        // Uses the return after the switch, which also gives a value outside the enum a ball.
        case Palette::Grass:
            break;
    }
    return Ball(size, {0x8e, 0xd9, 0x6b, 255}, {0xb9, 0xee, 0x96, 255}, {0x5f, 0xae, 0x48, 255});
}

// A sky of the two colours over grass. Strips are 2 px wide: scale x by 1300 to cover ±13 units;
// the sky runs from y = -3.7 to 5.5 and the grass from -5.3 to -3.0, so no screen shows an edge.
void Backdrop(Engine::Color32 skyTop, Engine::Color32 skyBottom) {
    // The ranges above work out at 100 pixels to a unit: 256 rows times 3.6 are about 9.2 units,
    // centred on 0.9. The grass overlaps the lower 0.7 units of the sky and sits nearer at z = 8,
    // so the seam stays hidden.
    Place("Sky", Strip(skyTop, skyBottom, 256), {0, 0.9f, 9}, {1300, 3.6f, 1});
    Place("Grass", Strip({0x8e, 0xd9, 0x6b, 255}, {0x5f, 0xae, 0x48, 255}, 64), {0, -4.15f, 8},
          {1300, 3.6f, 1});
}

// A UI element under parent: an image of the colour (and sprite), centred at pos.
Engine::UIImage* UiImage(Engine::Transform* parent, const char* name, Engine::Vec2 pos,
                         Engine::Vec2 size, Engine::Color color,
                         std::shared_ptr<const Engine::Sprite> sprite = nullptr) {
    Engine::SceneObject* go = Engine::SceneObject::CreateWith<Engine::RectTransform>(name, parent);
    // The child takes over its parent's layer, so a whole tree built with this helper stays on the
    // layer of its root.
    go->SetLayer(parent->sceneObject()->layer());
    // The cast holds because the object was created with a RectTransform just above.
    auto* rt = static_cast<Engine::RectTransform*>(go->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    auto* img = go->AddComponent<Engine::UIImage>();
    img->color = color;
    img->sprite = std::move(sprite);
    return img;
}

// A little ball figure that waves: a body, a head and two hands on bones.
constexpr const char* kWaverSkeleton = R"({
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 0},
    {"name": "head", "parent": "body", "y": 1.6},
    {"name": "handL", "parent": "body", "x": -1.3, "y": 0.4},
    {"name": "handR", "parent": "body", "x": 1.3, "y": 0.4}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "coral", "order": 0},
    {"name": "head", "bone": "head", "attachment": "sun", "order": 1},
    {"name": "handL", "bone": "handL", "attachment": "berry", "order": 2},
    {"name": "handR", "bone": "handR", "attachment": "berry", "order": 3}
  ],
  "animations": {
    "wave": {"bones": {
      "handR": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": "smooth"},
                              {"time": 0.5, "x": 0.3, "y": 1.2, "curve": "smooth"},
                              {"time": 1, "x": 0, "y": 0}]},
      "head": {"rotate": [{"time": 0, "angle": -8, "curve": "smooth"},
                          {"time": 0.5, "angle": 8, "curve": "smooth"},
                          {"time": 1, "angle": -8}]}
    }}
  }
})";

// The effects of the fx test scene: a firework that bursts again every two seconds in a colour
// of the note palette, and a wavy finger-drawn line across the sky.
void BuildFxEffects() {
    Engine::SceneObject* firework = Engine::SceneObject::Create("Firework");
    firework->transform()->SetLocalPosition({4.0f, 2.0f, 0});
    auto* burst = firework->AddComponent<Engine::ParticleSystem>();
    burst->SetMaxParticles(120);
    burst->duration = 2.0f;
    burst->looping = true;
    // No steady stream: the particles come only from the burst of 60 at the start of each
    // two-second round. The longest lifetime is 1.6 seconds, so one burst is gone before the next,
    // and the limit of 120 is never the brake.
    burst->rateOverTime = 0;
    burst->bursts = {{0.0f, 60}};
    burst->shape = Engine::ParticleShape::Circle;
    burst->radius = 0.1f;
    burst->startSpeed = {2.0f, 4.5f};
    burst->startLifetime = {1.0f, 1.6f};
    burst->startSize = {0.25f, 0.45f};
    burst->gravity = {0, -2.5f};
    burst->colorEnd = {1, 1, 1, 0};
    burst->sizeEnd = 0.4f;
    burst->blend = Engine::BlendMode::Additive;
    burst->seed = 7;
    // Asked for once while building, so the repeats get no new colour from here.
    burst->SetStartColor(Game::Utils::ColorUtil::GetNoteColor());
    burst->Play();

    Engine::SceneObject* trail = Engine::SceneObject::Create("Trail");
    auto* line = trail->AddComponent<Engine::LineRenderer>();
    // 41 points from x = -1.5 to 6.5, with y swinging between 2.7 and 3.7. One wave is about 3.7
    // units long, so the line shows a little over two.
    for (int i = 0; i <= 40; ++i) {
        float x = -1.5f + 0.2f * i;
        line->points.push_back({x, 3.2f + 0.5f * std::sin(x * 1.7f), 0.5f});
    }
    line->startWidth = 0.08f;
    line->endWidth = 0.22f;
    // The light of the Sun ball and, at the other end, the base of the Coral ball, divided by 255
    // because these colours are floats from 0 to 1.
    line->startColor = {1.0f, 0xe7 / 255.0f, 0x9a / 255.0f, 1.0f};
    line->endColor = {1.0f, 0x7b / 255.0f, 0x6b / 255.0f, 1.0f};
}

}  // namespace

void BuildUiTestScene() {
    Engine::SceneObject* layer = Engine::Scene::Current()->Find("Canvas/UILayer");
    // Without the layer there is nothing to attach to, so the scene is left as it was.
    if (!layer) return;
    Engine::Transform* root = layer->transform();
    const Engine::Color cream{1.0f, 0xf4 / 255.0f, 0xd6 / 255.0f, 1.0f};
    const Engine::Color sky{0x8f / 255.0f, 0xd3 / 255.0f, 1.0f, 1.0f};
    UiImage(root, "Backdrop", {0, 0}, {4000, 1080}, sky);
    UiImage(root, "Title", {0, 420}, {1200, 140}, {0xff / 255.0f, 0x7b / 255.0f, 0x6b / 255.0f, 1});
    auto coral = PaletteBall(Palette::Coral, 256);
    auto sun = PaletteBall(Palette::Sun, 256);
    auto berry = PaletteBall(Palette::Berry, 256);
    auto grass = PaletteBall(Palette::Grass, 256);
    // Three buttons; a click tints the pressed one darker.
    const std::shared_ptr<Engine::Sprite> balls[] = {coral, sun, berry};
    for (int i = 0; i < 3; ++i) {
        Engine::UIImage* b = UiImage(root, "Btn", {-500.0f + 250 * i, 180}, {200, 200},
                                     Engine::Color::White(), balls[i]);
        auto* button = b->sceneObject()->AddComponent<Engine::Button>();
        // The handler holds this reference instead of the plain pointer and tests it, so a click
        // does nothing once the image is gone. White has a red of 1, above 0.9, and turns grey;
        // grey has 0.7 and turns white again, so clicks toggle the tint.
        Engine::Ref<Engine::UIImage> img(b);
        button->onClick.push_back([img] {
            if (img)
                img->color = img->color.r > 0.9f ? Engine::Color{0.7f, 0.7f, 0.7f, 1}
                                                 : Engine::Color::White();
        });
    }
    // A panel faded to half by its alpha group: the ball on it fades with it.
    Engine::UIImage* panel = UiImage(root, "Faded", {500, 180}, {360, 260}, cream);
    panel->sceneObject()->AddComponent<Engine::AlphaGroup>()->alpha = 0.5f;
    UiImage(panel->transform(), "Ball", {0, 0}, {200, 200}, Engine::Color::White(), grass);

    // A scroll area: a cream viewport that clips a row of eight balls a finger can drag.
    Engine::UIImage* viewport = UiImage(root, "ScrollRect", {0, -260}, {1400, 300}, cream);
    viewport->sceneObject()->AddComponent<Engine::RectMask>();
    Engine::SceneObject* grid =
        Engine::SceneObject::CreateWith<Engine::RectTransform>("Grid", viewport->transform());
    auto* gridRect = static_cast<Engine::RectTransform*>(grid->transform());
    // Eight items at 300 each make 2400, while the viewport shows 1400. Both are centred, so the
    // left edges meet when the grid moves right by half the difference, 1200 - 700 = 500.
    gridRect->SetSizeDelta({2400, 300});
    gridRect->SetAnchoredPosition({500, 0});  // its left edge at the viewport's
    const std::shared_ptr<Engine::Sprite> row[] = {coral, sun, berry, grass};
    // Centres run from -1050 to 1050, half a step inside the grid's ends at -1200 and 1200. Items
    // are 240 wide, which leaves gaps of 60, and the four sprites repeat twice.
    for (int i = 0; i < 8; ++i)
        UiImage(gridRect, "Item", {-1050.0f + 300 * i, 0}, {240, 240}, Engine::Color::White(),
                row[i % 4]);
    auto* scroll = viewport->sceneObject()->AddComponent<Engine::ScrollArea>();
    scroll->content = gridRect;
}

void BuildFxTestScene() {
    Backdrop({0x23, 0x30, 0x5e, 255}, {0x3b, 0x4c, 0x8a, 255});
    // The skeleton text gives no scales, so the pixel sizes set the figure's proportions: 256 for
    // the body, 160 for the head and 96 for the hands.
    auto coral = PaletteBall(Palette::Coral, 256);
    auto sun = PaletteBall(Palette::Sun, 160);
    auto berry = PaletteBall(Palette::Berry, 96);
    std::string error;
    auto data = Engine::SkeletonData::Parse(kWaverSkeleton, error);
    // On a parse error the backdrop is already in place, but the figure, the firework and the line
    // are all left out.
    if (!data) {
        Engine::Log::Error("fx test scene: " + error);
        return;
    }
    Engine::SceneObject* waver = Engine::SceneObject::Create("Waver");
    waver->transform()->SetLocalPosition({-4.0f, -1.5f, 1});
    auto* skeleton = waver->AddComponent<Engine::SkeletonAnimation>();
    // Maps the attachment names in the skeleton text to sprites; both hands share berry. The
    // lambda refers to this function's local variables, so it must not be called after the
    // function returns.
    skeleton->SetSkeleton(data,
                          [&](std::string_view name) -> std::shared_ptr<const Engine::Sprite> {
                              if (name == "coral") return coral;
                              if (name == "sun") return sun;
                              if (name == "berry") return berry;
                              return nullptr;
                          });
    // Has to follow SetSkeleton, which supplies the data that defines this name. Its first and
    // last keys are equal, so repeating it shows no jump.
    skeleton->SetAnimation("wave", true);
    BuildFxEffects();
}

void BuildSpriteTestScene() {
    Backdrop({0xc9, 0xec, 0xff, 255}, {0x8f, 0xd3, 0xff, 255});
    auto coral = PaletteBall(Palette::Coral, 256);
    auto sun = PaletteBall(Palette::Sun, 256);
    auto berry = PaletteBall(Palette::Berry, 256);
    Engine::SceneObject* balls[] = {
        Place("Coral", coral, {-4.0f, -1.0f, 1}, {1, 1, 1}),
        Place("Sun", sun, {-2.6f, -0.2f, 2}, {1.3f, 1.3f, 1}),  // behind Coral
        // Mirrored: its highlight sits top right.
        Place("Berry", berry, {3.5f, -1.0f, 0}, {-1.2f, 1.2f, 1}),
    };
    // The box is a little smaller than the drawn ball, which is 254 pixels or 2.54 units across
    // before scaling. Only these three get a collider, so the balls placed further down cannot be
    // picked up.
    for (Engine::SceneObject* ball : balls)
        ball->AddComponent<Engine::BoxCollider>()->size = {2.4f, 2.4f};
    Engine::SceneObject::Create("Toys")->AddComponent<BallToys>();
    Engine::SceneObject* ghost = Place("Ghost", berry, {6.5f, 2.5f, 0}, {0.8f, 0.8f, 1});
    // The tint belongs to this renderer, so Berry stays opaque although both share one sprite.
    // Place added the renderer, so the lookup finds it.
    ghost->GetComponent<Engine::SpriteRenderer>()->SetColor({1, 1, 1, 0.5f});
    // Beyond the camera's far clip: never drawn.
    Place("TooFar", coral, {0, 3, 20}, {3, 3, 1});
}

}  // namespace Plinky
