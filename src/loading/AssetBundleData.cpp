/*
 * Lets go of everything held for one archive, closing it before dropping the reference.
 */
#include "loading/AssetBundleData.h"

namespace Game::Manager {

void AssetBundleData::Dispose() {
    if (assetBundle) assetBundle->Close();
    assetBundle.reset();
    www.reset();
    resource.reset();
    sprites.clear();
}

}  // namespace Game::Manager
