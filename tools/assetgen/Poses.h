#pragma once
// The fighters' pose table: one pose per picture name, with the width of the
// picture it is drawn into.

#include <vector>

#include "assetgen/Figure.h"

namespace assetgen {

struct PoseRow {
    const char* picture;  // file name without ".gif"
    int width;            // 40, 48, 64 or 73
    Pose pose;
};

const std::vector<PoseRow>& fighterPoses();
const PoseRow& fighterPose(const char* picture);

}  // namespace assetgen
