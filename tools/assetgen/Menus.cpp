#include "assetgen/Assets.h"
namespace assetgen {
void generateMenus(AssetWriter&) {}
}
