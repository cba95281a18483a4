#pragma once

#include <algorithm>
#include <charconv>
#include <string>

#include <vector>

#include "platform/device/Log.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "services/UIManager.h"
#include "utils/KivTransform.h"
#include "views/ActivityShell.h"
#include "views/anim/ViewAnim.h"
#include "views/music/MusicEffects.h"
#include "views/music/MusicTouch.h"

namespace Game::Main::View {

// What the music activities (song keyboard, instruments, sound boards, band) share beyond every
// activity's shell: how they hit-test a finger against their buttons, where they place touch
// effects and which effect pools they have. Record is the view's finger record: the keyboard's
// MusicTouchEventData, or one of the view's own (the sound boards' with downTouchBtn and no
// lastTouchBtn, the instruments' whose Reset clears lastTouchBtn, the band's with no button
// at all); each helper asks only for the fields it uses.
template <class View, class Base, class Record, int MaxFingerId = 11>
class MusicActivity : public ActivityShell<View, Base, Record, MaxFingerId> {
  public:
    using TouchEventData = Record;
    using ActivityShell<View, Base, Record, MaxFingerId>::ActivityShell;

    // Some finger the view serves went down or moved this frame.
    bool isTouched = false;

  protected:
    // The number after the first `skip` characters of a name ("Btn8", "BtnSound3"); 0 when
    // there is none.
    static int NumberAfter(const std::string& name, std::size_t skip) {
        int k = 0;
        if (name.size() > skip) std::from_chars(name.data() + skip, name.data() + name.size(), k);
        return k;
    }

    // The common head of a press or a move: the finger's record with its scene and UI points
    // updated, or null for a finger id the view does not serve.
    Record* TrackTouch(const Engine::Touch& t) {
        Record* r = this->RecordOf(t);
        if (r)
            r->touchUIPoint = Manager::UIManager::Instance().SceneToUIWorldPoint(
                {t.position.x, t.position.y, 0.0f});
        return r;
    }

    // The common head of a press: the finger's record with its points updated, reset, and told
    // whether the UI took the finger; null for a finger id the view does not serve.
    Record* PressRecord(const Engine::Touch& t) {
        Record* r = TrackTouch(t);
        if (!r) return nullptr;
        isTouched = true;
        r->Reset();
        r->isTouchUI = this->OverUI(t);
        return r;
    }
    // The common head of a move: the finger's record with its points updated, or null.
    Record* MoveRecord(const Engine::Touch& t) {
        Record* r = TrackTouch(t);
        if (r) isTouched = true;
        return r;
    }
    // Before the poll: no finger seen yet, and none on a button until its event says so.
    void ForgetFingersOnButtons() {
        isTouched = false;
        for (Record& r : this->touchEvtDatas)
            r.touchBtn = nullptr;
    }

    // The button under the finger's scene point, on the touch layer, or none; a record that
    // remembers its last button (SetTouchBtn) also learns whether this one is another.
    void CheckTouchBtn(Record& r) {
        Engine::BoxCollider* hit = this->TouchItemAt(r.touchPoint);
        Engine::Transform* btn = hit ? hit->transform() : nullptr;
        if constexpr (requires { r.SetTouchBtn(btn); }) {
            r.isTouchDifBtn = false;
            r.SetTouchBtn(btn);
        } else {
            r.touchBtn = btn;
        }
    }

    // Each button drawn pressed exactly when some finger's record is on it this frame.
    template <class Buttons>
    void DrawButtonsUnderFingers(Buttons& btns) {
        for (auto& b : btns) {
            bool down = std::any_of(
                this->touchEvtDatas.begin(), this->touchEvtDatas.end(),
                [&](const Record& r) { return r.touchBtn && b.EqualObject(r.touchBtn.Get()); });
            b.IsDown(down);
        }
    }

    // A note burst over the finger's button, else a firework where the finger is.
    void ShowTouchEfc(const Record& r) {
        if (Engine::Transform* btn = r.touchBtn.Get())
            MusicEffects::CreateNoteEffect(
                Manager::UIManager::Instance().WorldToUIWorldPoint(btn->position()));
        else
            MusicEffects::CreateFireworksEffect({r.touchUIPoint.x, r.touchUIPoint.y, 0.0f});
    }

    // The head of every music activity's building: its empty "Panel" at the scene root, which
    // the buttons move under, and the hidden "Prefabs" the pieces are taken from. False when the
    // layout has no "Prefabs" (logged): there is nothing to build.
    bool MakePanelHidePrefabs(Engine::Ref<Engine::Transform>& panel) {
        panel = this->OwnSceneObject(Engine::SceneObject::Create("Panel"))->transform();
        Engine::Transform* prefabs = this->RequireChild("Prefabs");
        if (!prefabs) return false;
        prefabs->sceneObject()->SetActive(false);
        return true;
    }

    // The layout child at path taken out to the scene root at scale 1 and world point at; null
    // (logged) when the layout lacks it.
    Engine::Transform* TakeOutToScene(const std::string& path, Engine::Vec3 at) {
        Engine::Transform* t = this->DetachToScene(this->RequireChild(path));
        if (t) {
            Game::Kiv::KivTransform::SetLocalScaleXYZ(t, 1, 1, 1);
            Game::Kiv::KivTransform::SetXYZ(t, at.x, at.y, at.z);
        }
        return t;
    }

    // The choice buttons "<prefix>1" to "<prefix><count>" in order (null where the layout lacks
    // one); a click on one calls select with the number after its prefix, less one.
    template <class Select>
    void InitSelectors(const std::string& prefix, int count,
                       std::vector<Engine::Ref<Engine::Transform>>& out, Select select) {
        for (int n = 1; n <= count; ++n) {
            Engine::Transform* btn = this->RequireChild(prefix + std::to_string(n));
            out.emplace_back(btn);
            if (!btn) continue;
            auto* button = btn->sceneObject()->template GetComponent<Engine::Button>();
            if (!button) {
                Engine::Log::Error("view " + this->viewName + ": \"" + btn->sceneObject()->name() +
                                   "\" is not a button");
                continue;
            }
            int k = NumberAfter(btn->sceneObject()->name(), prefix.size());
            button->onClick.emplace_back([select, k] { select(k - 1); });
        }
    }

    // The background scenes "Prefabs/BG/1" to "Prefabs/BG/<count>" taken out to the scene root
    // behind everything, each with its animation set of kind; bgs and anims stay index-aligned
    // (null where a scene or its set is missing), so choice i is always entry i.
    void PlaceScenes(Anim::AnimSetKind kind, int count,
                     std::vector<Engine::Ref<Engine::Transform>>& bgs,
                     std::vector<Engine::Ref<Anim::ViewAnim>>& anims) {
        for (int n = 1; n <= count; ++n) {
            Engine::Transform* bg =
                TakeOutToScene("Prefabs/BG/" + std::to_string(n), {0.0f, 0.0f, 3.0f});
            bgs.emplace_back(bg);
            anims.emplace_back(nullptr);
            if (!bg) continue;
            anims.back() = Anim::ViewAnim::Attach(bg->sceneObject(), kind, n);
            // A configuration error worth knowing in every build.
            if (!anims.back()) Engine::Log::Error("未挂载相关动画");
        }
    }

    // Shows scene val alone, with the ring on its selector alone, every scene's set stopped;
    // returns the chosen scene's set (null when it has none).
    static Anim::ViewAnim* ShowScene(int val,
                                     const std::vector<Engine::Ref<Engine::Transform>>& bgs,
                                     const std::vector<Engine::Ref<Anim::ViewAnim>>& anims,
                                     const std::vector<Engine::Ref<Engine::Transform>>& selectors) {
        Anim::ViewAnim* chosen = nullptr;
        for (std::size_t i = 0; i < std::max(bgs.size(), selectors.size()); ++i) {
            const bool on = static_cast<int>(i) == val;
            if (i < anims.size() && anims[i]) anims[i]->IsPlaying(false);
            if (i < bgs.size() && bgs[i]) {
                Game::Kiv::KivTransform::SetObjectActive(bgs[i].Get(), on);
                if (on && i < anims.size()) chosen = anims[i].Get();
            }
            if (i < selectors.size() && selectors[i])
                if (Engine::Transform* select = selectors[i]->Find("Select"))
                    Game::Kiv::KivTransform::SetObjectActive(select, on);
        }
        return chosen;
    }

    // Hides "Effects" and registers the fireworks pool from it, and the three note pools when
    // withNotes.
    void InitMusicEffects(bool withNotes) {
        Engine::Transform* effects = this->RequireChild("Effects");
        if (!effects) return;
        effects->sceneObject()->SetActive(false);
        this->InitEffectPool(effects, MusicEffects::FireworksName());
        if (!withNotes) return;
        for (int n = 1; n <= MusicEffects::NOTE_NUM; ++n)
            this->InitEffectPool(effects, MusicEffects::NoteName(n));
    }
};

}  // namespace Game::Main::View
