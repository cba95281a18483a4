#include "views/BaseView.h"

#include "core/ClientConfig.h"
#include "platform/input/Input.h"

namespace Game::Main::View {

void BaseView::Tick() {
    if (BasicScript::ClientConfig::PLATFORM == BasicScript::PlatformType::Android &&
        Engine::Input::backKeyDown())
        OnEscapeKeyDown();
}

}  // namespace Game::Main::View
