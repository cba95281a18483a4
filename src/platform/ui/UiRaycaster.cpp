/*
 * Keeps the enabled raycasters in the order they were enabled; the list holds plain pointers,
 * which OnDisabled takes out again.
 */
#include "platform/ui/UiRaycaster.h"

#include <algorithm>

namespace Engine {
namespace {
std::vector<UiRaycaster*>& List() {
    static std::vector<UiRaycaster*> list;
    return list;
}
}  // namespace

const std::vector<UiRaycaster*>& UiRaycaster::All() {
    return List();
}

void UiRaycaster::OnEnabled() {
    List().push_back(this);
}

void UiRaycaster::OnDisabled() {
    std::erase(List(), this);
}

}  // namespace Engine
