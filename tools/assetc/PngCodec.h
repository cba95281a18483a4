#pragma once

#include "assetc/FileIo.h"
#include "assetc/Image.h"

namespace Assetc {

// PNG encoding with fixed settings, so the same pixels always give the same bytes.
class PngCodec {
  public:
    static Bytes Encode(const Image& image);
};

}  // namespace Assetc
