#include "assetgen/Assets.h"
namespace assetgen {
void generateStages(AssetWriter&) {}
}
