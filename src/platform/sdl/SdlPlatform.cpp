// The real window. The main thread owns the window, the renderer, the pads
// and the event pump; the game runs on a thread of its own and talks to the
// main thread through two small mailboxes: SharedInput (keys, pads, the
// window closing) and WindowMail (the newest page and window requests).
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "base/Warnings.h"
#include "media/ImageFile.h"
#include "page/Canvas.h"
#include "page/PageFit.h"
#include "platform/ProgramFolder.h"
#include "platform/RateLimiter.h"
#include "platform/SharedInput.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/XErrors.h"
#include "platform/sdl/XWindowSize.h"

namespace korvell {
namespace {

// X servers refuse icons much larger than 1024x1024 (and no desktop shows
// one), and Xlib would end the program: no picture is larger.
static_assert(maxPictureSide <= 1024);

struct Icon {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgba;
};

// What the game thread hands to the main thread. The game only ever writes,
// the main thread takes; `wake` nudges the event pump when something is new.
class WindowMail {
public:
    void post(const std::function<void(WindowMail&)>& write) {
        {
            std::lock_guard lock(mutex_);
            write(*this);
        }
        wake();
    }
    template <typename F>
    void take(F&& read) {
        std::lock_guard lock(mutex_);
        read(*this);
    }
    void wake() {
        if (!wakePending_.exchange(true)) {
            SDL_Event event{};
            event.type = SDL_USEREVENT;
            SDL_PushEvent(&event);
        }
    }
    void woken() { wakePending_ = false; }

    // The newest page as the game drew it: palette indices and the palette.
    std::unique_ptr<PageSnapshot> page = std::make_unique<PageSnapshot>();
    std::uint64_t pageNumber = 0;
    std::optional<std::string> title;
    std::optional<Icon> icon;
    std::optional<bool> fullScreen;

private:
    std::mutex mutex_;
    std::atomic<bool> wakePending_{false};
};

std::uint32_t xrgb(const Rgb& c) { return 0xff000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b; }

// --- the game thread's side ----------------------------------------------------------

class GamePlatform : public Platform {
public:
    GamePlatform(const std::string& root, Warnings& warnings, SharedInput& input, WindowMail& mail, SdlSound& sound)
        : canvas_(root, warnings), input_(input), mail_(mail), sound_(sound) {}

    void setScreenMode(int mode) override { canvas_.setScreenMode(mode); }
    void clearScreen() override { canvas_.clearScreen(); }

    // Hands over the 8-bit page and its palette: the main thread turns into
    // colours only the pages it shows (vsync shows fewer than 100 a second).
    void presentPage() override {
        input_.throwIfClosed();
        *outgoing_ = canvas_.page();
        mail_.post([&](WindowMail& mail) {
            std::swap(mail.page, outgoing_);
            ++mail.pageNumber;
        });
    }

    void setWindowTitle(const std::string& title) override {
        mail_.post([&](WindowMail& mail) { mail.title = title; });
    }

    void setWindowIcon(ImageHandle handle) override {
        const Image* img = canvas_.image(handle);
        if (!img || img->width == 0) return;
        Icon icon{img->width, img->height, {}};
        for (int y = 0; y < img->height; ++y) {
            for (int x = 0; x < img->width; ++x) {
                const Rgb& c = img->palette[img->at(x, y)];
                const std::uint32_t alpha = img->drawsAt(x, y) ? 0xffu : 0u;
                icon.rgba.push_back(std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 | alpha);
            }
        }
        mail_.post([&](WindowMail& mail) { mail.icon = std::move(icon); });
    }

    void enterFullScreen() override {
        mail_.post([](WindowMail& mail) { mail.fullScreen = true; });
    }
    void leaveFullScreen() override {
        mail_.post([](WindowMail& mail) { mail.fullScreen = false; });
    }

    void copyPalette(ImageHandle image) override { canvas_.copyPalette(image); }
    void setPaletteEntry(int index, int r, int g, int b) override { canvas_.setPaletteEntry(index, r, g, b); }
    int nearestColourIndex(int r, int g, int b) override { return canvas_.nearestColourIndex(r, g, b); }
    void setClearColour(ImageHandle image, int index) override { canvas_.setClearColour(image, index); }
    ImageHandle loadImage(std::string_view path) override { return noteLoaded(canvas_.loadImage(path)); }
    ImageHandle loadImageWithPalette(std::string_view path) override { return noteLoaded(canvas_.loadImageWithPalette(path)); }
    void drawImage(ImageHandle image, int x, int y) override { canvas_.drawImage(image, x, y); }
    void drawImageStretched(ImageHandle image) override { canvas_.drawImageStretched(image); }
    void drawImageMirrored(ImageHandle image, int x1, int y1, int x2, int y2) override {
        canvas_.drawImageMirrored(image, x1, y1, x2, y2);
    }

    void printAt(int row, int column, const std::string& text) override { canvas_.printAt(row, column, text); }
    void setTextColour(int index) override { canvas_.setTextColour(index); }
    void setPrintMode(PrintMode mode) override { canvas_.setPrintMode(mode); }
    void drawLine(int x1, int y1, int x2, int y2) override { canvas_.drawLine(x1, y1, x2, y2); }

    bool isKeyHeld(int code) override { return input_.isKeyHeld(code); }
    std::string readKey() override { return input_.readKey(); }
    void waitForKey() override { input_.waitForKey(); }
    void waitSeconds(int seconds) override { input_.waitMs(static_cast<std::uint32_t>(std::max(seconds, 0)) * 1000u); }
    int readStick(int axis) override { return input_.readStick(axis); }
    bool readStickButton(int button) override { return input_.readStickButton(button); }

    SoundHandle openSound(const std::string& path) override { return sound_.open(path); }
    void loopSound(SoundHandle sound) override { sound_.loop(sound); }
    void stopSound(SoundHandle sound) override { sound_.stop(sound); }
    void playSoundFile(std::string_view path) override { sound_.play(path); }
    void prepareSoundFiles(std::span<const std::string_view> paths) override { sound_.prepare(paths); }

    void limitRate(int perSecond) override {
        input_.throwIfClosed();
        if (pictureDecoded_) giveBackDecodingMemory();
        limiter_.limit(perSecond);
    }

    [[noreturn]] void endProgram() override {
        canvas_.printAt(25, 1, "Press any key to continue");
        input_.emptyTypedKeys();
        presentPage();
        input_.waitForKey();
        throw ProgramEnded{0};
    }

private:
    // Handles only grow: a new one is a picture just decoded.
    ImageHandle noteLoaded(ImageHandle handle) {
        if (handle > newestHandle_) {
            newestHandle_ = handle;
            pictureDecoded_ = true;
        }
        return handle;
    }

    // Decoding a picture takes several times its size for a moment; once a
    // pass has loaded its new pictures, that memory goes back to the system
    // (in the pass's own time, before its sleep).
    void giveBackDecodingMemory() {
        pictureDecoded_ = false;
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }

    Canvas canvas_;
    ImageHandle newestHandle_ = 0;
    bool pictureDecoded_ = false;
    SharedInput& input_;
    WindowMail& mail_;
    SdlSound& sound_;
    RateLimiter limiter_{[] { return static_cast<std::uint32_t>(SDL_GetTicks()); },
                         [this](std::uint32_t ms) { input_.sleepMs(ms); }};
    std::unique_ptr<PageSnapshot> outgoing_ = std::make_unique<PageSnapshot>();
};

// --- the main thread's side ----------------------------------------------------------

class Window {
public:
    bool open() {
        window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenWidth, screenHeight, 0);
        if (!window_) return false;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) return false;
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight);
        return texture_ != nullptr;
    }

    ~Window() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }

    // Applies what the game asked for since the last look, and shows a new
    // page; true when it drew.
    bool update(WindowMail& mail) {
        bool newPage = false;
        mail.take([&](WindowMail& m) {
            if (m.pageNumber != shownPage_) {
                std::swap(m.page, shown_);
                shownPage_ = m.pageNumber;
                newPage = true;
            }
            if (m.title) SDL_SetWindowTitle(window_, m.title->c_str());
            if (m.icon) setIcon(*m.icon);
            if (m.fullScreen) setFullScreen(*m.fullScreen);
            m.title.reset();
            m.icon.reset();
            m.fullScreen.reset();
        });
        if (newPage) showInTexture(*shown_);
        if (!newPage && !redraw_) return false;
        draw();
        return true;
    }

    void needsRedraw() { redraw_ = true; }

private:
    // The page through its palette into the streaming texture.
    void showInTexture(const PageSnapshot& page) {
        std::array<std::uint32_t, 256> colours{};
        for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = xrgb(page.palette[i]);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        for (int y = 0; y < screenHeight; ++y) {
            auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
            const std::uint8_t* in = page.pixels.data() + static_cast<std::size_t>(y) * screenWidth;
            for (int x = 0; x < screenWidth; ++x) out[x] = colours[in[x]];
        }
        SDL_UnlockTexture(texture_);
    }

    void setIcon(const Icon& icon) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.rgba.data()), icon.width, icon.height, 32,
                                                                  icon.width * 4, SDL_PIXELFORMAT_RGBA8888);
        if (!surface) return;
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }

    // Full screen: the window first covers the whole display itself, so the
    // page fills it even where no window manager takes the full-screen
    // request; the request then lets a window manager put it above its
    // panels. Windowed: a 320x200 window with its frame again, or whatever
    // size the window manager keeps it at.
    void setFullScreen(bool on) {
        if (on) {
            SDL_Rect display{0, 0, screenWidth, screenHeight};
            SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display);
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_SetWindowFullscreen(window_, 0);
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_RestoreWindow(window_);
            SDL_SetWindowSize(window_, screenWidth, screenHeight);
            takeRealSize();
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        redraw_ = true;
    }

    // SDL takes the size it asked for as the window's own. A window manager
    // that refuses the request leaves the window as it was, so no news of a
    // new size ever comes, and the renderer would draw on a 320x200 corner of
    // a larger window. SDL is told the size the display reports instead
    // (asking X for the size the window already has changes nothing there).
    void takeRealSize() {
        const std::optional<WindowSize> real = xWindowSize(window_);
        int width = 0, height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        if (real && (real->width != width || real->height != height)) SDL_SetWindowSize(window_, real->width, real->height);
    }

    // The page at the largest whole scale that fits what the renderer really
    // draws on, centred, black around it (a page that covers it all, as in
    // the 320x200 window, needs no black first).
    void draw() {
        int width = screenWidth, height = screenHeight;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        const PageFit fit = fitPage(width, height);
        const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
        if (fit.width < width || fit.height < height) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        SDL_RenderPresent(renderer_);
        redraw_ = false;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::uint64_t shownPage_ = 0;
    std::unique_ptr<PageSnapshot> shown_ = std::make_unique<PageSnapshot>();
    bool redraw_ = true;
};

// Handles one event; false when the window was closed.
bool handle(const SDL_Event& event, SharedInput& input, Pads& pads, Window& window, WindowMail& mail) {
    if (handleInputEvent(event, input, pads)) return true;
    switch (event.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.releaseAllKeys();
        window.needsRedraw();
        break;
    case SDL_USEREVENT: mail.woken(); break;
    default: break;
    }
    return true;
}

constexpr auto gameThreadGrace = std::chrono::seconds(1);

// Whether SDL_VIDEODRIVER names this driver (it may name several, by commas).
bool driverAskedFor(const char* driver) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!asked || !driver) return false;
    const std::string list = asked;
    for (std::size_t from = 0; from <= list.size();) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        if (SDL_strcasecmp(list.substr(from, comma - from).c_str(), driver) == 0) return true;
        from = comma + 1;
    }
    return false;
}

// With no display to reach, SDL falls back to a driver that shows nothing;
// the game would then wait for keys no one can press. Only when asked for
// by name (tests, recordings) do those drivers count as a display.
std::optional<std::string> noDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return "no video driver";
    const bool invisible = SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0;
    if (!invisible || driverAskedFor(driver)) return std::nullopt;
    const char* display = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (!display && !wayland) return std::string("no display (DISPLAY is not set)");
    return std::string("no display could be reached (DISPLAY is \"") + (display ? display : "") + "\")";
}

}  // namespace

int SdlPlatform::run(const std::function<void(Platform&)>& game) {
    // The asset paths are relative to the program's folder; without it there
    // is nothing to read them from.
    std::string noFolder;
    const std::optional<std::string> root = programFolder(noFolder);
    if (!root) {
        std::fprintf(stderr, "korvell: cannot find the program's folder: %s\n", noFolder.c_str());
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "korvell: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    if (const auto why = noDisplay()) {
        std::fprintf(stderr, "korvell: cannot open a window: %s\n", why->c_str());
        SDL_Quit();
        return 1;
    }
    int status = 0;
    {
        Warnings warnings;
        SharedInput input;
        WindowMail mail;
        Window window;
        if (!window.open()) {
            std::fprintf(stderr, "korvell: cannot open a window: %s\n", SDL_GetError());
            SDL_Quit();
            return 1;
        }
        endCleanlyOnXErrors();
        SdlSound sound(*root, warnings);
        Pads pads;
        GamePlatform platform(*root, warnings, input, mail, sound);

        std::mutex doneMutex;
        std::condition_variable doneChanged;
        bool done = false;
        std::thread gameThread([&] {
            int result = 0;
            try {
                game(platform);
            } catch (const ProgramEnded& exit) {
                result = exit.status;
            } catch (const WindowClosed&) {
            } catch (const std::exception& e) {
                std::fprintf(stderr, "korvell: %s\n", e.what());
                result = 1;
            }
            // SDL keeps an error buffer per thread that calls it; this thread's
            // goes with it.
            SDL_TLSCleanup();
            {
                std::lock_guard lock(doneMutex);
                status = result;
                done = true;
            }
            doneChanged.notify_all();
            mail.wake();
        });

        bool open = true;
        bool drew = false;
        while (open) {
            {
                std::lock_guard lock(doneMutex);
                if (done) break;
            }
            // Right after a page was shown (with vsync the wait was in the
            // present) the next one is usually there: look without sleeping.
            SDL_Event event;
            if (drew ? SDL_PollEvent(&event) : SDL_WaitEventTimeout(&event, 10)) {
                open = handle(event, input, pads, window, mail);
                while (open && SDL_PollEvent(&event)) open = handle(event, input, pads, window, mail);
            }
            pads.report(input);
            drew = window.update(mail);
        }

        // The window was closed or the game ended: wake every wait so the game
        // thread unwinds, and give it a moment to do so.
        input.close();
        std::unique_lock lock(doneMutex);
        if (!doneChanged.wait_for(lock, gameThreadGrace, [&] { return done; })) {
            std::fprintf(stderr, "korvell: the game did not stop in time\n");
            std::_Exit(status);
        }
        lock.unlock();
        gameThread.join();
    }
    SDL_Quit();
    return status;
}

}  // namespace korvell
