// The fighters' frames, the severed head, and the pictures of the fighters on
// the menu pages: every one a pose of the figure model in the look of
// fighter A (a wild hill warrior in warm browns with a dark mane) or fighter B (a
// swordsman in cool blues and steel with pale hair).
#include <string>

#include "assetgen/Assets.h"
#include "assetgen/Figure.h"
#include "assetgen/Looks.h"
#include "assetgen/Poses.h"

namespace assetgen {

namespace {

constexpr int frameHeight = 80;

Picture fighterFrame(const PoseRow& row, const Look& look) {
    Picture picture = clearPicture(row.width, frameHeight);
    drawFigure(picture, row.pose, look, Build{});
    return picture;
}

// One head, turned a sixth of a circle a frame, for either fighter.
void writeSeveredHead(AssetWriter& out) {
    for (int frame = 1; frame <= 6; ++frame) {
        Picture head = clearPicture(16, 16);
        drawSeveredHead(head, {8, 8}, 180 - 60.0f * static_cast<float>(frame - 1), severedHeadLook());
        out.picture("spritesA/tetedecap" + std::to_string(frame) + ".gif", head);
    }
    // The shadow: a flat dark ellipse under the head.
    Picture shadow = clearPicture(16, 5);
    for (int y = 0; y < shadow.height; ++y)
        for (int x = 0; x < shadow.width; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - 8) / 8, dy = (static_cast<float>(y) + 0.5f - 2.5f) / 2.5f;
            if (dx * dx + dy * dy <= 1) shadow.at(x, y) = K;
        }
    out.picture("spritesA/teteombre.gif", shadow);
}

}  // namespace

void generateFighters(AssetWriter& out) {
    for (const PoseRow& row : fighterPoses()) {
        out.picture(std::string("spritesA/") + row.picture + ".gif", fighterFrame(row, fighterALook()));
        out.picture(std::string("spritesB/") + row.picture + ".gif", fighterFrame(row, fighterBLook()));
    }
    writeSeveredHead(out);
}


}  // namespace assetgen
