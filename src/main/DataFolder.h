#pragma once

#include <string>

namespace Plinky {

// The read-only data folder: the one given, else data/ beside the folder of the executable
// (build/data next to build/bin/plinky in the build tree).
std::string FindDataFolder(const std::string& given);

}  // namespace Plinky
