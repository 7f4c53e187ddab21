// Placeholder: the writer, the stages, the menu pictures and the contact sheet.
#include "assetgen/Assets.h"

namespace assetgen {

AssetWriter::AssetWriter(std::string root) : root_(std::move(root)) {}
void AssetWriter::picture(const std::string& relativePath, const Picture& p) { pictures_.push_back({relativePath, p}); }
void generateStages(AssetWriter&) {}
void generateMenus(AssetWriter&) {}
void writeContactSheet(const AssetWriter&, const std::string&) {}

}  // namespace assetgen
