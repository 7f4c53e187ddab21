// Keys and gamepads through the real SDL layer: synthetic key events and
// virtual pads go through SDL's own event queue into the same handling the
// window's thread does, and are read as the game reads them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/HeadlessPlatform.h"
#include "platform/SharedInput.h"
#include "platform/sdl/SdlInput.h"

namespace korvell {
namespace {

class SdlInput : public ::testing::Test {
protected:
    SharedInput input;
    Pads* pads = nullptr;

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        pads = new Pads;
    }
    void TearDown() override {
        delete pads;
        SDL_Quit();
    }

    static void push(SDL_EventType type, SDL_Scancode scancode) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    }
    // What the window's thread does between two looks of the game.
    void pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handleInputEvent(event, input, *pads);
        pads->report(input);
    }
};

// One key's presses and releases before the game looks, and whether the look
// sees it held: the same on the real window and on the headless platform.
struct KeyCase {
    const char* name;
    std::vector<bool> downs;   // true: pressed, false: let go
    bool held;
};
const KeyCase keyCases[] = {
    {"tapped and let go before the look", {true, false}, false},
    {"pressed and still down", {true}, true},
    {"tapped, then pressed again", {true, false, true}, true},
    {"pressed, let go, pressed, let go", {true, false, true, false}, false},
    {"never touched", {}, false},
};

TEST_F(SdlInput, AKeyIsHeldOnlyWhileItIsDownOnBothPlatforms) {
    for (const KeyCase& c : keyCases) {
        HeadlessPlatform headless{""};
        for (bool down : c.downs) {
            push(down ? SDL_KEYDOWN : SDL_KEYUP, SDL_SCANCODE_SPACE);
            down ? headless.holdKey(key::space) : headless.releaseKey(key::space);
        }
        pump();
        EXPECT_EQ(input.isKeyHeld(key::space), c.held) << "window: " << c.name;
        EXPECT_EQ(headless.isKeyHeld(key::space), c.held) << "headless: " << c.name;
        push(SDL_KEYUP, SDL_SCANCODE_SPACE);
        pump();
        while (!input.readKey().empty()) {
        }
    }
}

TEST_F(SdlInput, NumberPadDigitsAndEnterReadAsTheMainOnes) {
    struct Case {
        SDL_Scancode scancode;
        int code;
        const char* typed;
    };
    const Case cases[] = {
        {SDL_SCANCODE_1, '1', "1"},        {SDL_SCANCODE_KP_1, '1', "1"},      {SDL_SCANCODE_KP_7, '7', "7"},
        {SDL_SCANCODE_KP_0, '0', "0"},     {SDL_SCANCODE_RETURN, key::enter, "\r"},
        {SDL_SCANCODE_KP_ENTER, key::enter, "\r"}, {SDL_SCANCODE_J, 'j', "j"}, {SDL_SCANCODE_RSHIFT, key::rightShift, ""},
        {SDL_SCANCODE_LEFT, key::left, ""},
    };
    for (const Case& c : cases) {
        push(SDL_KEYDOWN, c.scancode);
        pump();
        EXPECT_TRUE(input.isKeyHeld(c.code)) << SDL_GetScancodeName(c.scancode);
        if (*c.typed) {
            EXPECT_EQ(input.readKey(), c.typed) << SDL_GetScancodeName(c.scancode);
        }
        while (!input.readKey().empty()) {
        }
        push(SDL_KEYUP, c.scancode);
        pump();
        EXPECT_FALSE(input.isKeyHeld(c.code)) << SDL_GetScancodeName(c.scancode);
    }
    // Both 1 keys down: the digit stays held until both are up.
    push(SDL_KEYDOWN, SDL_SCANCODE_1);
    push(SDL_KEYDOWN, SDL_SCANCODE_KP_1);
    push(SDL_KEYUP, SDL_SCANCODE_KP_1);
    pump();
    EXPECT_TRUE(input.isKeyHeld('1'));
    push(SDL_KEYUP, SDL_SCANCODE_1);
    pump();
    EXPECT_FALSE(input.isKeyHeld('1'));
}

// A virtual pad laid out as a game controller: two stick axes, the first
// button and the four d-pad buttons.
class VirtualPad {
public:
    enum Button { a = 0, dpadUp, dpadDown, dpadLeft, dpadRight };

    VirtualPad() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.naxes = 2;
        desc.nbuttons = 5;
        desc.name = "Korvell test pad";
        // As with a real pad, its mapping is known before it is plugged in:
        // a first attachment tells its GUID (the name's check sum zeroed, so
        // the mapping fits any pad of this name).
        const int probe = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(probe, 0) << SDL_GetError();
        char guid[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(probe), guid, sizeof guid);
        SDL_JoystickDetachVirtual(probe);
        std::fill(guid + 4, guid + 8, '0');
        const std::string mapping = std::string(guid) +
                                    ",Korvell test pad,a:b0,dpup:b1,dpdown:b2,dpleft:b3,dpright:b4,leftx:a0,lefty:a1,";
        EXPECT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();

        const int device = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_TRUE(SDL_IsGameController(device)) << mapping;
        joystick_ = SDL_JoystickOpen(device);
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
        id_ = SDL_JoystickInstanceID(joystick_);
    }
    ~VirtualPad() { unplug(); }

    void stick(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
    void press(Button b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
    void unplug() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
        }
    }

private:
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

TEST_F(SdlInput, AStickReadsOnTheOneTo254Scale) {
    VirtualPad pad;
    pump();
    EXPECT_EQ(input.readStick(0), 127) << "at rest";
    // The reader counts a stick as pushed at 64 or less, or above 190.
    struct Case {
        Sint16 raw;
        int reads;
    };
    const Case cases[] = {
        {-32768, 1}, {-16384, 64}, {-16000, 65}, {0, 127}, {16384, 190}, {20000, 204}, {32767, 254},
    };
    for (const Case& c : cases) {
        for (int axis : {0, 1}) {
            pad.stick(axis, c.raw);
            pump();
            EXPECT_EQ(input.readStick(axis), c.reads) << "axis " << axis << " raw " << c.raw;
        }
    }
    pad.stick(0, 0);
    pad.stick(1, 0);
    struct Push {
        VirtualPad::Button button;
        int axis, reads;
    };
    const Push pushes[] = {{VirtualPad::dpadLeft, 0, 1},
                           {VirtualPad::dpadRight, 0, 254},
                           {VirtualPad::dpadUp, 1, 1},
                           {VirtualPad::dpadDown, 1, 254}};
    for (const Push& p : pushes) {
        pad.press(p.button, true);
        pump();
        EXPECT_EQ(input.readStick(p.axis), p.reads) << "d-pad button " << p.button;
        pad.press(p.button, false);
        pump();
        EXPECT_EQ(input.readStick(p.axis), 127) << "d-pad button " << p.button << " let go";
    }
    EXPECT_FALSE(input.readStickButton(1));
    pad.press(VirtualPad::a, true);
    pump();
    EXPECT_TRUE(input.readStickButton(1));
    EXPECT_FALSE(input.readStickButton(3));
}

TEST_F(SdlInput, TwoPadsArePlayersOneAndTwoAndAnUnpluggedPadReadsMissing) {
    pump();
    for (int axis = 0; axis < 4; ++axis) EXPECT_EQ(input.readStick(axis), 128) << "no pads";
    auto first = std::make_unique<VirtualPad>();
    VirtualPad second;
    pump();
    first->stick(0, -32768);
    second.stick(1, 32767);
    second.press(VirtualPad::a, true);
    pump();
    EXPECT_EQ(input.readStick(0), 1);
    EXPECT_EQ(input.readStick(1), 127);
    EXPECT_EQ(input.readStick(2), 127);
    EXPECT_EQ(input.readStick(3), 254);
    EXPECT_FALSE(input.readStickButton(1));
    EXPECT_TRUE(input.readStickButton(3));

    // Unplugged mid-round: missing, with no button.
    second.unplug();
    pump();
    EXPECT_EQ(input.readStick(2), 128);
    EXPECT_EQ(input.readStick(3), 128);
    EXPECT_FALSE(input.readStickButton(3));
    EXPECT_EQ(input.readStick(0), 1) << "the first pad plays on";

    // Plugged in again: the freed place reads it.
    VirtualPad again;
    pump();
    again.stick(0, 32767);
    pump();
    EXPECT_EQ(input.readStick(2), 254);
    EXPECT_EQ(input.readStick(3), 127);

    first->unplug();
    pump();
    EXPECT_EQ(input.readStick(0), 128);
    EXPECT_FALSE(input.readStickButton(1));
}

}  // namespace
}  // namespace korvell
