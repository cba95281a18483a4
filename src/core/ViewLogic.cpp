/*
 * Forwards each engine tick to the attached view, if any.
 */
#include "core/ViewLogic.h"

#include "views/BaseView.h"

void ViewLogic::Tick() {
    if (baseView) baseView->Tick();
}
