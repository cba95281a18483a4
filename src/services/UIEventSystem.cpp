/*
 * Finds or creates the trigger component on an object and appends handlers to its inherited
 * trigger list.
 */
#include "services/UIEventSystem.h"

#include "platform/scene/SceneObject.h"

namespace Game::Manager {

UIEventSystem* UIEventSystem::Get(Engine::SceneObject* object) {
    if (!object) return nullptr;
    if (auto* existing = object->GetComponent<UIEventSystem>()) return existing;
    return object->AddComponent<UIEventSystem>();
}

void UIEventSystem::ClearEvents(Engine::SceneObject* object) {
    if (!object) return;
    // The component itself stays attached, so a later Get returns the same one with an empty list.
    if (auto* existing = object->GetComponent<UIEventSystem>()) existing->triggers.clear();
}

void UIEventSystem::AddEventListener(Engine::EventTriggerType kind, Callback callback) {
    // Each entry starts with a one-element callback list.
    triggers.push_back({kind, {std::move(callback)}});
}

}  // namespace Game::Manager
