#pragma once
// The game loop driven pass by pass on a headless platform that also writes
// down the drawing, palette and wait calls the game makes, so tests can read
// what was drawn where, in order.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/Entry.h"
#include "game/Game.h"
#include "game/NewGame.h"
#include "platform/HeadlessPlatform.h"

namespace korvell::looptest {

// Pictures get handles of their own here, named by path in the log; they draw
// nothing on the page. Text, lines and palette go to the real page.
class RecordingPlatform : public HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;

    std::vector<std::string> log;

    ImageHandle loadImage(std::string_view path) override { return handle(std::string(path)); }
    ImageHandle loadImageWithPalette(std::string_view path) override { return handle(std::string(path) + " (own palette)"); }
    void copyPalette(ImageHandle image) override { log.push_back("copyPalette " + name(image)); }
    void setClearColour(ImageHandle image, int index) override {
        log.push_back("setClearColour " + name(image) + " " + std::to_string(index));
    }
    void drawImage(ImageHandle image, int x, int y) override {
        log.push_back("drawImage " + name(image) + " " + xy(x, y));
    }
    void drawImageStretched(ImageHandle image) override { log.push_back("drawImageStretched " + name(image)); }
    void drawImageMirrored(ImageHandle image, int x1, int y1, int x2, int y2) override {
        log.push_back("drawImageMirrored " + name(image) + " " + xy(x1, y1) + " " + xy(x2, y2));
    }
    void setPaletteEntry(int index, int r, int g, int b) override {
        log.push_back("setPaletteEntry " + std::to_string(index) + " " + std::to_string(r) + "," +
                      std::to_string(g) + "," + std::to_string(b));
        HeadlessPlatform::setPaletteEntry(index, r, g, b);
    }
    void waitSeconds(int seconds) override {
        log.push_back("waitSeconds " + std::to_string(seconds));
        HeadlessPlatform::waitSeconds(seconds);
    }
    void setScreenMode(int mode) override {
        log.push_back("setScreenMode " + std::to_string(mode));
        HeadlessPlatform::setScreenMode(mode);
    }

    std::string name(ImageHandle image) const {
        auto it = names_.find(image);
        return it == names_.end() ? "image" + std::to_string(image) : it->second;
    }
    // The log lines that start with `prefix`.
    std::vector<std::string> calls(const std::string& prefix) const {
        std::vector<std::string> out;
        std::ranges::copy_if(log, std::back_inserter(out), [&](const auto& l) { return l.starts_with(prefix); });
        return out;
    }

private:
    std::map<ImageHandle, std::string> names_;
    std::map<std::string, ImageHandle> handles_;

    ImageHandle handle(const std::string& path) {
        auto [it, fresh] = handles_.try_emplace(path, static_cast<ImageHandle>(1000 + handles_.size()));
        if (fresh) names_[it->second] = path;
        return it->second;
    }
    static std::string xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

class LoopFixture : public ::testing::Test {
protected:
    RecordingPlatform platform{KORVELL_ASSET_ROOT};
    Game game{platform};
    Entry current = Entry::MainMenu;

    void startSolo() {
        newSoloGame(game);
        current = runEntry(game, Entry::RoundSetup);
    }
    void startVersus(Stage stage) {
        newVersusGame(game);
        chooseVersusStage(game, stage);
        current = runEntry(game, Entry::RoundSetup);
    }

    // Every step after FramePass belongs to the pass.
    static bool insidePass(Entry e) { return e > Entry::FramePass; }

    // One pass from FramePass; returns where it left the loop to (FramePass
    // for the next pass, RoundSetup, MainMenu). The entries it ran are kept.
    Entry pass() {
        ran.clear();
        Entry e = Entry::FramePass;
        do {
            ran.push_back(e);
            e = runEntry(game, e);
        } while (insidePass(e));
        current = e;
        return e;
    }
    // Runs passes; a pass that leaves for the round set-up runs it too.
    void passes(int n) {
        for (int i = 0; i < n; ++i) {
            if (pass() == Entry::RoundSetup) current = runEntry(game, Entry::RoundSetup);
        }
    }
    bool ranEntry(Entry e) const { return std::ranges::find(ran, e) != ran.end(); }

    std::vector<Entry> ran;
};

}  // namespace korvell::looptest

namespace korvell::looptest {

// Whether the page's cells from (row, column) on show `text` as printed in
// `colour` on background `background` (compared with a page printed so).
inline bool reads(const PageSnapshot& page, int row, int column, const std::string& text, int colour = 15,
                  int background = 0) {
    HeadlessPlatform reference{""};
    reference.setScreenMode(7);
    reference.clearScreen();
    if (background != 0) {
        reference.setTextColour(background);
        reference.printAt(row, column, std::string(text.size(), '\xdb'));
    }
    reference.setTextColour(colour);
    reference.setPrintMode(PrintMode::keepBackground);
    reference.printAt(row, column, text);
    const PageSnapshot expected = reference.currentPage();
    const int x0 = (column - 1) * 8;
    const int y0 = (row - 1) * 8;
    for (int y = y0; y < y0 + 8; ++y) {
        for (int x = x0; x < x0 + 8 * static_cast<int>(text.size()); ++x) {
            if (x >= screenWidth) break;
            if (page.at(x, y) != expected.at(x, y)) return false;
        }
    }
    return true;
}

// Whether every pixel of the cell has the colour index.
inline bool cellIs(const PageSnapshot& page, int row, int column, int colour) {
    for (int y = (row - 1) * 8; y < row * 8; ++y) {
        for (int x = (column - 1) * 8; x < column * 8; ++x) {
            if (page.at(x, y) != colour) return false;
        }
    }
    return true;
}

}  // namespace korvell::looptest
