#pragma once
// The platform without a window: an in-memory page, a virtual millisecond
// clock that the waits and limitRate advance without sleeping, scripted keys
// and gamepads, and a record of every sound call and presented page. Every
// test and the replay tool run the game on it.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "page/Canvas.h"
#include "platform/Platform.h"

namespace korvell {

// Thrown by a wait that no key can ever end (nothing scripted answers it).
struct UnansweredWait {};

class HeadlessPlatform : public Platform {
public:
    // Asset paths are read relative to `assetRoot` (the folder holding KORVELL/).
    explicit HeadlessPlatform(std::string assetRoot);
    ~HeadlessPlatform() override;
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    // --- Platform -----------------------------------------------------------
    void setScreenMode(int mode) override;
    void clearScreen() override;
    void presentPage() override;
    void setWindowTitle(const std::string& title) override;
    void setWindowIcon(ImageHandle image) override;
    void enterFullScreen() override;
    void leaveFullScreen() override;
    void copyPalette(ImageHandle image) override;
    void setPaletteEntry(int index, int r, int g, int b) override;
    int nearestColourIndex(int r, int g, int b) override;
    void setClearColour(ImageHandle image, int index) override;
    ImageHandle loadImage(std::string_view path) override;
    ImageHandle loadImageWithPalette(std::string_view path) override;
    void drawImage(ImageHandle image, int x, int y) override;
    void drawImageStretched(ImageHandle image) override;
    void drawImageMirrored(ImageHandle image, int x1, int y1, int x2, int y2) override;
    void printAt(int row, int column, const std::string& text) override;
    void setTextColour(int index) override;
    void setPrintMode(PrintMode mode) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    bool isKeyHeld(int code) override;
    std::string readKey() override;
    void waitForKey() override;
    void waitSeconds(int seconds) override;
    int readStick(int axis) override;
    bool readStickButton(int button) override;
    SoundHandle openSound(const std::string& path) override;
    void loopSound(SoundHandle sound) override;
    void stopSound(SoundHandle sound) override;
    void playSoundFile(std::string_view path) override;
    // Nothing is played headless: an effect is checked when it is played.
    void prepareSoundFiles(std::span<const std::string_view>) override {}
    void limitRate(int perSecond) override;
    [[noreturn]] void endProgram() override;

    // --- scripting the player -----------------------------------------------
    void holdKey(int code);
    void releaseKey(int code);
    void releaseAllKeys();
    // Puts the key's typed entry in the buffer without holding it.
    void typeKey(const std::string& entry);
    // One key press: the entry goes into the typed-key buffer and the key is
    // held until the next pass ends (limitRate) or the next wait ends.
    void pressKey(int code, const std::string& entry);
    void setStick(int axis, int value);   // 1..254
    void setStickMissing(int axis);       // reads 128 again
    void setButton(int button, bool held);

    // Called when a wait begins (waitForKey or waitSeconds), before it looks
    // for a key: a script answers the wait by pressing a key here. A
    // waitForKey that still has no key after it throws UnansweredWait; a
    // waitSeconds without a key lets its time pass on the virtual clock.
    enum class WaitKind { forKey, seconds };
    std::function<void(WaitKind)> onWait;

    // --- what happened ------------------------------------------------------
    // Sound calls since the last take, in order: "PATH" for an effect,
    // "loop:PATH" and "stop:PATH" for the theme.
    std::vector<std::string> takeSounds();
    int presentCount() const;
    const PageSnapshot& presented() const;   // the page as last presented
    PageSnapshot currentPage() const;        // the page as drawn so far
    bool writePresentedPng(const std::string& path) const;
    std::uint32_t nowMs() const;             // the virtual clock
    int screenMode() const;
    bool fullScreen() const;
    // Paths that failed to load, each warned about once.
    const std::set<std::string>& missingFiles() const;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace korvell
