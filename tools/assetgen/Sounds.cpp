// Placeholder: the sound writer and the synthesised sounds.
#include "assetgen/Assets.h"

namespace assetgen {

void AssetWriter::sound(const std::string&, const std::vector<float>&) {}
void generateSounds(AssetWriter&) {}

}  // namespace assetgen
