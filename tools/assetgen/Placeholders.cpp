// Placeholder generators: each is replaced by the real one in its own file.
#include "assetgen/Assets.h"

namespace assetgen {

AssetWriter::AssetWriter(std::string root) : root_(std::move(root)) {}
void AssetWriter::picture(const std::string& relativePath, const Picture& p) { pictures_.push_back({relativePath, p}); }
void AssetWriter::sound(const std::string&, const std::vector<float>&) {}
void generateFighters(AssetWriter&) {}
void generateSprites(AssetWriter&) {}
void generatePortraits(AssetWriter&) {}
void generateStages(AssetWriter&) {}
void generateMenus(AssetWriter&) {}
void generateSounds(AssetWriter&) {}
void writeContactSheet(const AssetWriter&, const std::string&) {}

}  // namespace assetgen
