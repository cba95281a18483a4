#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "assetc/Image.h"

namespace Assetc {

struct PoseOptions {
    std::filesystem::path content;
    std::string skeleton;       // "<sheet>/<file>": content/sprites/<sheet>/<file>.svg and .anim
    std::string anim;           // empty or "setup": the setup pose, in one cell
    std::vector<double> times;  // seconds; none: five from the start to the end
    std::filesystem::path out;  // the PNG
};

// `assetc pose`: a rig drawn in the poses of an animation, side by side, for looking at poses
// while keying them. Each cell shows the page with room around it, a thin frame where the page
// ends and a dot where the figure stands (its origin). Faults are BuildErrors naming the file
// (and for the .anim, the line).
class PoseCommand {
  public:
    static constexpr int kMaxCells = 32;

    static Image Render(const PoseOptions& options);
    static void Run(const PoseOptions& options);  // Render, then write the PNG

    // Whether `skeleton` has the "<sheet>/<file>" form, so it cannot point outside sprites/.
    static bool IsSkeletonName(const std::string& skeleton);
};

}  // namespace Assetc
