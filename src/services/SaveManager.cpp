#include "services/SaveManager.h"

#include "platform/device/SettingsStore.h"

namespace Game::Manager {

// The shared store is looked up on every call rather than kept, so a test that reopens it on
// another file is seen at once.

void SaveManager::SaveInt(const std::string& key, int val) {
    Engine::SettingsStore::Shared().SetInt(key, val);
}

int SaveManager::GetInt(const std::string& key) const {
    return Engine::SettingsStore::Shared().GetInt(key);
}

void SaveManager::SaveFloat(const std::string& key, float val) {
    Engine::SettingsStore::Shared().SetFloat(key, val);
}

float SaveManager::GetFloat(const std::string& key) const {
    return Engine::SettingsStore::Shared().GetFloat(key);
}

void SaveManager::SaveString(const std::string& key, const std::string& val) {
    Engine::SettingsStore::Shared().SetString(key, val);
}

std::string SaveManager::GetString(const std::string& key) const {
    return Engine::SettingsStore::Shared().GetString(key);
}

}  // namespace Game::Manager
