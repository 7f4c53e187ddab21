// Writes the KORVELL asset tree into the folder given, and a contact sheet of
// every picture and a pose sheet of the fighters' moves beside it. Same input, same bytes.
// A folder it cannot make, a file it cannot write or a fault in its own
// making of the art ends it with status 1 and one line saying so.
#include <cstdio>
#include <exception>

#include "assetgen/Assets.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvell_assetgen OUTPUT_FOLDER\n");
        return 2;
    }
    try {
        assetgen::makeFolder(argv[1]);
        assetgen::AssetWriter out(argv[1]);
        assetgen::generateFighters(out);
        assetgen::generateSprites(out);
        assetgen::generatePortraits(out);
        assetgen::generateStages(out);
        assetgen::generateMenus(out);
        assetgen::generateSounds(out);
        assetgen::writeContactSheet(out, std::string(argv[1]) + "/KORVELL-contact-sheet.png");
        assetgen::writePoseSheet(out, std::string(argv[1]) + "/KORVELL-pose-sheet.png");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvell_assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
