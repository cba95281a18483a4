#pragma once

#include <string>
#include <utility>

#include "views/BaseView.h"

namespace Game::Main::View {

// The shared base of six activity views.
class CommonView : public BaseView {
  public:
    CommonView(std::string layoutPath, Engine::Transform* parent)
        : BaseView(std::move(layoutPath), parent) {}
};

}  // namespace Game::Main::View
