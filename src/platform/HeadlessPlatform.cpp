/*
 * Runs the game with no window or sound device, for scripted play. Drawing goes to an owned
 * Canvas; presentPage copies its page and counts the copy, and sounds are kept as text until
 * takeSounds collects them. Time is a millisecond counter that only the rate limiter and
 * unanswered second waits advance. Input comes from calls such as holdKey, pressKey and typeKey.
 * Each wait first calls onWait so the script can act, and a key wait that gets no new press throws
 * UnansweredWait.
 */
#include "platform/HeadlessPlatform.h"

#include <cstdio>
#include <map>
#include <utility>

#include "media/AssetFile.h"
#include "media/ImageFile.h"
#include "platform/RateLimiter.h"
#include "platform/TypedKeys.h"

namespace korvell {

struct HeadlessPlatform::Impl {
    // warnings is declared before canvas, so it already exists when canvas is given a reference to
    // it.
    explicit Impl(std::string root) : canvas(std::move(root), warnings) {}

    Warnings warnings;
    Canvas canvas;
    PageSnapshot presented;
    int presentCount = 0;
    bool fullScreen = false;

    std::uint32_t clockMs = 0;
    // Sleeping only adds to clockMs, so limiting the rate takes no real time.
    RateLimiter limiter{[this] { return clockMs; }, [this](std::uint32_t ms) { clockMs += ms; }};

    // Keys held by the script until released, and momentary presses: each
    // press remembers its number, so a wait can tell the presses that came
    // after it began and let go of the ones from before.
    std::set<int> held;
    // Key code to the serial number of its latest pressKey.
    std::map<int, long> pressed;
    // Counts new holds, typed entries and pressKey calls, and hands out their serial numbers.
    long presses = 0;
    TypedKeys typed;
    // Each axis starts at 128, the value an unknown or missing axis also reads.
    std::array<int, 4> sticks{128, 128, 128, 128};
    std::array<bool, 4> buttons{};

    std::vector<std::string> soundPaths;   // handle - 1
    std::vector<std::string> sounds;
    std::set<std::string> soundsChecked;

    void checkSound(const std::string& path) {
        // insert fails for a path already seen, so a missing file is warned about once.
        if (!soundsChecked.insert(path).second) return;
        std::string why;
        std::uintmax_t size = 0;
        // Only checks that the file opens; the size is not used.
        if (!openAssetFile(canvas.filePath(path), size, why)) warnings.cannotLoad(path, why);
    }

    void releasePressesBefore(long serial) {
        // Serials run from 1 upward, so anything at or below the count taken when the wait began
        // came before it.
        std::erase_if(pressed, [serial](const auto& entry) { return entry.second <= serial; });
    }

    // Runs one wait: the script gets its say, then the wait ends early when
    // a key was pressed since it began. Presses from before the wait are let go.
    bool waitForPress(WaitKind kind, const std::function<void(WaitKind)>& hook) {
        // With presses at 4, a hook that calls pressKey gets serial 5 and ends the wait, while a
        // press with serial 3 is let go.
        const long start = presses;
        if (hook) hook(kind);
        releasePressesBefore(start);
        return presses > start;
    }
};

HeadlessPlatform::HeadlessPlatform(std::string assetRoot) : impl_(new Impl(std::move(assetRoot))) {
    // presented starts as the blank page, so it reads correctly before the first present.
    impl_->presented = impl_->canvas.page();
}

HeadlessPlatform::~HeadlessPlatform() { delete impl_; }

// --- screen and window -----------------------------------------------------------

void HeadlessPlatform::setScreenMode(int mode) { impl_->canvas.setScreenMode(mode); }
void HeadlessPlatform::clearScreen() { impl_->canvas.clearScreen(); }

void HeadlessPlatform::presentPage() {
    // A copy, so drawing after this call leaves presented unchanged until the next present.
    impl_->presented = impl_->canvas.page();
    ++impl_->presentCount;
}

void HeadlessPlatform::setWindowTitle(const std::string&) {}
void HeadlessPlatform::setWindowIcon(ImageHandle) {}
void HeadlessPlatform::enterFullScreen() { impl_->fullScreen = true; }
void HeadlessPlatform::leaveFullScreen() { impl_->fullScreen = false; }

// --- palette and images ------------------------------------------------------------

void HeadlessPlatform::copyPalette(ImageHandle image) { impl_->canvas.copyPalette(image); }
void HeadlessPlatform::setPaletteEntry(int index, int r, int g, int b) { impl_->canvas.setPaletteEntry(index, r, g, b); }
int HeadlessPlatform::nearestColourIndex(int r, int g, int b) { return impl_->canvas.nearestColourIndex(r, g, b); }
void HeadlessPlatform::setClearColour(ImageHandle image, int index) { impl_->canvas.setClearColour(image, index); }
ImageHandle HeadlessPlatform::loadImage(std::string_view path) { return impl_->canvas.loadImage(path); }
ImageHandle HeadlessPlatform::loadImageWithPalette(std::string_view path) { return impl_->canvas.loadImageWithPalette(path); }
void HeadlessPlatform::drawImage(ImageHandle image, int x, int y) { impl_->canvas.drawImage(image, x, y); }
void HeadlessPlatform::drawImageStretched(ImageHandle image) { impl_->canvas.drawImageStretched(image); }
void HeadlessPlatform::drawImageMirrored(ImageHandle image, int x1, int y1, int x2, int y2) {
    impl_->canvas.drawImageMirrored(image, x1, y1, x2, y2);
}

// --- text ----------------------------------------------------------------------------

void HeadlessPlatform::printAt(int row, int column, const std::string& text) { impl_->canvas.printAt(row, column, text); }
void HeadlessPlatform::setTextColour(int index) { impl_->canvas.setTextColour(index); }
void HeadlessPlatform::setPrintMode(PrintMode mode) { impl_->canvas.setPrintMode(mode); }
void HeadlessPlatform::drawLine(int x1, int y1, int x2, int y2) { impl_->canvas.drawLine(x1, y1, x2, y2); }

// --- input -----------------------------------------------------------------------------

bool HeadlessPlatform::isKeyHeld(int code) { return impl_->held.contains(code) || impl_->pressed.contains(code); }

std::string HeadlessPlatform::readKey() { return impl_->typed.take(); }

void HeadlessPlatform::waitForKey() {
    // The script must answer every key wait with a press, held key or typed entry during onWait.
    if (!impl_->waitForPress(WaitKind::forKey, onWait)) throw UnansweredWait{};
}

void HeadlessPlatform::waitSeconds(int seconds) {
    // A press ends the wait without moving the clock; otherwise the clock moves by the full time,
    // and zero or fewer seconds move it not at all.
    if (!impl_->waitForPress(WaitKind::seconds, onWait) && seconds > 0) {
        impl_->clockMs += static_cast<std::uint32_t>(seconds) * 1000u;
    }
}

int HeadlessPlatform::readStick(int axis) {
    return axis >= 0 && axis < 4 ? impl_->sticks[static_cast<std::size_t>(axis)] : 128;
}

bool HeadlessPlatform::readStickButton(int button) {
    return button >= 0 && button < 4 && impl_->buttons[static_cast<std::size_t>(button)];
}

// --- sound -------------------------------------------------------------------------------

SoundHandle HeadlessPlatform::openSound(const std::string& path) {
    impl_->checkSound(path);
    impl_->soundPaths.push_back(path);
    // The handle is the new count, so the first is 1, and opening one path twice gives two
    // handles.
    return static_cast<SoundHandle>(impl_->soundPaths.size());
}

void HeadlessPlatform::loopSound(SoundHandle sound) {
    // Handles outside 1..count are ignored.
    if (sound < 1 || sound > static_cast<int>(impl_->soundPaths.size())) return;
    impl_->sounds.push_back("loop:" + impl_->soundPaths[static_cast<std::size_t>(sound - 1)]);
}

void HeadlessPlatform::stopSound(SoundHandle sound) {
    if (sound < 1 || sound > static_cast<int>(impl_->soundPaths.size())) return;
    impl_->sounds.push_back("stop:" + impl_->soundPaths[static_cast<std::size_t>(sound - 1)]);
}

void HeadlessPlatform::playSoundFile(std::string_view path) {
    std::string file(path);
    impl_->checkSound(file);
    impl_->sounds.push_back(std::move(file));
}

// --- timing and process ----------------------------------------------------------------------

void HeadlessPlatform::limitRate(int perSecond) {
    // A pressKey press therefore lasts until the next frame limit or a wait that does not count
    // it.
    impl_->pressed.clear();
    impl_->limiter.limit(perSecond);
}

void HeadlessPlatform::endProgram() {
    // Row 25 is the page's last text row, pixels 192 to 199. With no press during the wait,
    // waitForKey throws UnansweredWait before ProgramEnded is reached.
    impl_->canvas.printAt(25, 1, "Press any key to continue");
    impl_->typed.clear();
    presentPage();
    waitForKey();
    throw ProgramEnded{0};
}

// --- scripting the player --------------------------------------------------------------------

void HeadlessPlatform::holdKey(int code) {
    // Holding a key that is already held is not counted as a new press.
    if (impl_->held.insert(code).second) ++impl_->presses;
}

void HeadlessPlatform::releaseKey(int code) {
    impl_->held.erase(code);
    // Clears the key both as held and as a momentary press.
    impl_->pressed.erase(code);
}

void HeadlessPlatform::releaseAllKeys() {
    impl_->held.clear();
    impl_->pressed.clear();
}

void HeadlessPlatform::typeKey(const std::string& entry) {
    impl_->typed.push(entry);
    ++impl_->presses;
}

void HeadlessPlatform::pressKey(int code, const std::string& entry) {
    // The key gets a new serial and its entry is queued for readKey.
    impl_->pressed[code] = ++impl_->presses;
    impl_->typed.push(entry);
}

void HeadlessPlatform::setStick(int axis, int value) {
    if (axis >= 0 && axis < 4) impl_->sticks[static_cast<std::size_t>(axis)] = value;
}

// A missing stick reads as centred.
void HeadlessPlatform::setStickMissing(int axis) { setStick(axis, 128); }

void HeadlessPlatform::setButton(int button, bool held) {
    if (button >= 0 && button < 4) impl_->buttons[static_cast<std::size_t>(button)] = held;
}

// --- what happened --------------------------------------------------------------------------

std::vector<std::string> HeadlessPlatform::takeSounds() { return std::exchange(impl_->sounds, {}); }
int HeadlessPlatform::presentCount() const { return impl_->presentCount; }
const PageSnapshot& HeadlessPlatform::presented() const { return impl_->presented; }
PageSnapshot HeadlessPlatform::currentPage() const { return impl_->canvas.page(); }
// Writes the last presented page, not what has been drawn since.
bool HeadlessPlatform::writePresentedPng(const std::string& path) const { return writePagePng(path, impl_->presented); }
std::uint32_t HeadlessPlatform::nowMs() const { return impl_->clockMs; }
int HeadlessPlatform::screenMode() const { return impl_->canvas.screenMode(); }
bool HeadlessPlatform::fullScreen() const { return impl_->fullScreen; }
const std::set<std::string>& HeadlessPlatform::missingFiles() const { return impl_->warnings.missingFiles(); }

}  // namespace korvell
