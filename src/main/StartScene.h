#pragma once

namespace Plinky {

// The start scene the engine loads: the root object with Client, the main camera, the UI canvas
// with its camera and view layer, and the UI event system, under the names the services look up.
void BuildStartScene(bool showFps);

}  // namespace Plinky
