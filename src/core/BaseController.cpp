#include "core/BaseController.h"

namespace Game::Main::Controller {

// The key only proves the call came through Create; it carries nothing.
BaseController::BaseController(Key /*key*/) {}

}  // namespace Game::Main::Controller
