#pragma once
// The game's window onto the machine: screen, palette, images, text, input,
// sound and timing. The game talks to nothing else. Two implementations:
// SdlPlatform (the real window) and HeadlessPlatform (tests and tools).

#include <string>
#include <span>
#include <string_view>

#include "base/Keys.h"
#include "base/Screen.h"

namespace korvell {

// Thrown by endProgram on the game's thread once its key is pressed, for
// whatever runs the game to catch: SdlPlatform::run returns its status, and a
// test or tool sees the program end without the process exiting.
struct ProgramEnded {
    int status = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // --- screen and window -------------------------------------------------
    // menuScreenMode (13): 256 colours with the standard VGA palette.
    // fightScreenMode (7): 16 colours, the standard EGA ones.
    // Either gives a fresh page, text colour 15, background 0, fillBackground,
    // and empties the image cache.
    virtual void setScreenMode(int mode) = 0;
    // Clears the page to colour 0; keeps colours and print mode.
    virtual void clearScreen() = 0;
    // Shows the page in the window (returns at once).
    virtual void presentPage() = 0;
    virtual void setWindowTitle(const std::string& title) = 0;
    virtual void setWindowIcon(ImageHandle image) = 0;
    virtual void enterFullScreen() = 0;
    virtual void leaveFullScreen() = 0;

    // --- palette and images -------------------------------------------------
    // The page palette becomes the image's own palette (an image loaded with
    // loadImageWithPalette). Empties the image cache.
    virtual void copyPalette(ImageHandle image) = 0;
    // Sets one entry of the page palette. Empties the image cache.
    virtual void setPaletteEntry(int index, int r, int g, int b) = 0;
    virtual int nearestColourIndex(int r, int g, int b) = 0;
    // The colour index that drawing the image skips.
    virtual void setClearColour(ImageHandle image, int index) = 0;
    // A GIF or PNG mapped to the page palette by nearest colour; the file's
    // transparent colour becomes the clear colour. Cached by path, and so is
    // a picture that cannot be loaded (as 0): each is read once until the
    // mode or the palette changes.
    virtual ImageHandle loadImage(std::string_view path) = 0;
    // A GIF or PNG with its own palette and indices, unmapped (a PNG without
    // a palette gets one of its colours, and is refused past 256). Cached by
    // path, as loadImage is.
    virtual ImageHandle loadImageWithPalette(std::string_view path) = 0;
    // Unscaled, top-left pixel at (x, y); clear colour skipped; clipped.
    virtual void drawImage(ImageHandle image, int x, int y) = 0;
    // Scaled over the whole page.
    virtual void drawImageStretched(ImageHandle image) = 0;
    // Mirrored left-right into the box whose top-right corner is (x1, y1) and
    // bottom-left corner (x2, y2), both included: the picture's left column
    // lands on x1. A picture of the box's size is copied pixel for pixel,
    // another size is scaled to fill the box. Clear colour skipped; clipped.
    virtual void drawImageMirrored(ImageHandle image, int x1, int y1, int x2, int y2) = 0;

    // --- text -----------------------------------------------------------------
    // Text cell (row, column), both from 1; 8x8 glyphs of code page 437.
    virtual void printAt(int row, int column, const std::string& text) = 0;
    virtual void setTextColour(int index) = 0;
    virtual void setPrintMode(PrintMode mode) = 0;
    // A line in the text colour, end points included.
    virtual void drawLine(int x1, int y1, int x2, int y2) = 0;

    // --- input ------------------------------------------------------------------
    virtual bool isKeyHeld(int code) = 0;
    // The oldest typed key ("\x1b" for Escape, "\r" for Enter, the letter or
    // digit itself), or "" when nothing was typed.
    virtual std::string readKey() = 0;
    // Both end at a key pressed after the wait began; the key stays in the
    // typed-key buffer. The page is not presented meanwhile.
    virtual void waitForKey() = 0;
    virtual void waitSeconds(int seconds) = 0;
    // Axis 0/1: first pad (horizontal, vertical), 2/3: second pad.
    // 1..254, 127 at rest, 128 when the pad is missing.
    virtual int readStick(int axis) = 0;
    // Button 1: first pad's first button; 3: second pad's first button.
    virtual bool readStickButton(int button) = 0;

    // --- sound ------------------------------------------------------------------
    // The theme's one sound, by the handle loopSound and stopSound take.
    virtual SoundHandle openSound(const std::string& path) = 0;
    // The theme, from its beginning, looping on a channel of its own.
    virtual void loopSound(SoundHandle sound) = 0;
    virtual void stopSound(SoundHandle sound) = 0;
    // One effect stream: a new effect cuts off the one playing.
    virtual void playSoundFile(std::string_view path) = 0;
    // Every effect the game will play, named once at start-up, so that each
    // is ready (or refused) before a round needs it.
    virtual void prepareSoundFiles(std::span<const std::string_view> paths) = 0;

    // --- timing and process -------------------------------------------------------
    // Holds the caller to `perSecond` passes a second (the frame loop's clock).
    virtual void limitRate(int perSecond) = 0;
    // "Press any key to continue" on the bottom row, the typed-key buffer
    // emptied, one key, then the program ends with status 0 (ProgramEnded).
    [[noreturn]] virtual void endProgram() = 0;
};

}  // namespace korvell
