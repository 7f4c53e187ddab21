// Placeholder: the fighters, the sprites and the portraits are drawn here.
#include "assetgen/Assets.h"

namespace assetgen {

void generateFighters(AssetWriter&) {}
void generateSprites(AssetWriter&) {}
void generatePortraits(AssetWriter&) {}

}  // namespace assetgen
