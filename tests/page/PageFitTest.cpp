// Where the page goes on a window or a screen of each size.
#include <gtest/gtest.h>

#include "page/PageFit.h"

namespace korvell {
namespace {

TEST(PageFit, TheLargestWholeScaleThatFitsCentredWithBarsAround) {
    struct Case {
        int width, height;
        PageFit fit;
    };
    const Case cases[] = {
        {320, 200, {1, 0, 0, 320, 200}},            // the window: 1:1
        {640, 400, {2, 0, 0, 640, 400}},
        {800, 600, {2, 80, 100, 640, 400}},
        {1024, 768, {3, 32, 84, 960, 600}},
        {1280, 1024, {4, 0, 112, 1280, 800}},
        {1366, 768, {3, 203, 84, 960, 600}},
        {1920, 1080, {5, 160, 40, 1600, 1000}},
        {1920, 1200, {6, 0, 0, 1920, 1200}},
        {2560, 1440, {7, 160, 20, 2240, 1400}},
        {3840, 2160, {10, 320, 80, 3200, 2000}},
        {1272, 1000, {3, 156, 200, 960, 600}},      // a window a window manager maximised
        {300, 180, {1, -10, -10, 320, 200}},        // smaller than the page: 1:1, cut at the edges
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitPage(c.width, c.height), c.fit) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace korvell
