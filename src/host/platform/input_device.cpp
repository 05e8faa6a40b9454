// Input devices over SDL. Keys, mouse buttons, mouse movement and focus are followed by an event watch,
// which sees every event as it enters the queue, whoever later takes it out; joysticks are read by state.
#include "host/platform/input_device.h"

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "host/platform/video_device.h"

namespace {

// Our scan codes and the desktop's keys. Besides the key table's keys a few more exist that have no
// standard code; the core appends them to its code table.
constexpr std::pair<u8, SDL_Scancode> SCAN_CODES[] = {
    {0x01, SDL_SCANCODE_ESCAPE},      {0x02, SDL_SCANCODE_1},           {0x03, SDL_SCANCODE_2},
    {0x04, SDL_SCANCODE_3},           {0x05, SDL_SCANCODE_4},           {0x06, SDL_SCANCODE_5},
    {0x07, SDL_SCANCODE_6},           {0x08, SDL_SCANCODE_7},           {0x09, SDL_SCANCODE_8},
    {0x0A, SDL_SCANCODE_9},           {0x0B, SDL_SCANCODE_0},           {0x0C, SDL_SCANCODE_MINUS},
    {0x0D, SDL_SCANCODE_EQUALS},      {0x0E, SDL_SCANCODE_BACKSPACE},   {0x0F, SDL_SCANCODE_TAB},
    {0x10, SDL_SCANCODE_Q},           {0x11, SDL_SCANCODE_W},           {0x12, SDL_SCANCODE_E},
    {0x13, SDL_SCANCODE_R},           {0x14, SDL_SCANCODE_T},           {0x15, SDL_SCANCODE_Y},
    {0x16, SDL_SCANCODE_U},           {0x17, SDL_SCANCODE_I},           {0x18, SDL_SCANCODE_O},
    {0x19, SDL_SCANCODE_P},           {0x1A, SDL_SCANCODE_LEFTBRACKET}, {0x1B, SDL_SCANCODE_RIGHTBRACKET},
    {0x1C, SDL_SCANCODE_RETURN},      {0x1D, SDL_SCANCODE_LCTRL},       {0x1E, SDL_SCANCODE_A},
    {0x1F, SDL_SCANCODE_S},           {0x20, SDL_SCANCODE_D},           {0x21, SDL_SCANCODE_F},
    {0x22, SDL_SCANCODE_G},           {0x23, SDL_SCANCODE_H},           {0x24, SDL_SCANCODE_J},
    {0x25, SDL_SCANCODE_K},           {0x26, SDL_SCANCODE_L},           {0x27, SDL_SCANCODE_SEMICOLON},
    {0x28, SDL_SCANCODE_APOSTROPHE},  {0x29, SDL_SCANCODE_GRAVE},       {0x2A, SDL_SCANCODE_LSHIFT},
    {0x2B, SDL_SCANCODE_BACKSLASH},   {0x2C, SDL_SCANCODE_Z},           {0x2D, SDL_SCANCODE_X},
    {0x2E, SDL_SCANCODE_C},           {0x2F, SDL_SCANCODE_V},           {0x30, SDL_SCANCODE_B},
    {0x31, SDL_SCANCODE_N},           {0x32, SDL_SCANCODE_M},           {0x33, SDL_SCANCODE_COMMA},
    {0x34, SDL_SCANCODE_PERIOD},      {0x35, SDL_SCANCODE_SLASH},       {0x36, SDL_SCANCODE_RSHIFT},
    {0x37, SDL_SCANCODE_KP_MULTIPLY}, {0x38, SDL_SCANCODE_LALT},        {0x39, SDL_SCANCODE_SPACE},
    {0x3A, SDL_SCANCODE_CAPSLOCK},    {0x3B, SDL_SCANCODE_F1},          {0x3C, SDL_SCANCODE_F2},
    {0x3D, SDL_SCANCODE_F3},          {0x3E, SDL_SCANCODE_F4},          {0x3F, SDL_SCANCODE_F5},
    {0x40, SDL_SCANCODE_F6},          {0x41, SDL_SCANCODE_F7},          {0x42, SDL_SCANCODE_F8},
    {0x43, SDL_SCANCODE_F9},          {0x44, SDL_SCANCODE_F10},         {0x45, SDL_SCANCODE_NUMLOCKCLEAR},
    {0x46, SDL_SCANCODE_SCROLLLOCK},  {0x47, SDL_SCANCODE_KP_7},        {0x48, SDL_SCANCODE_KP_8},
    {0x49, SDL_SCANCODE_KP_9},        {0x4A, SDL_SCANCODE_KP_MINUS},    {0x4B, SDL_SCANCODE_KP_4},
    {0x4C, SDL_SCANCODE_KP_5},        {0x4D, SDL_SCANCODE_KP_6},        {0x4E, SDL_SCANCODE_KP_PLUS},
    {0x4F, SDL_SCANCODE_KP_1},        {0x50, SDL_SCANCODE_KP_2},        {0x51, SDL_SCANCODE_KP_3},
    {0x52, SDL_SCANCODE_KP_0},        {0x53, SDL_SCANCODE_KP_PERIOD},   {0x56, SDL_SCANCODE_NONUSBACKSLASH},
    {0x57, SDL_SCANCODE_F11},         {0x58, SDL_SCANCODE_F12},         {0x64, SDL_SCANCODE_F13},
    {0x65, SDL_SCANCODE_F14},         {0x66, SDL_SCANCODE_F15},         {0x8D, SDL_SCANCODE_KP_EQUALS},
    {0x9C, SDL_SCANCODE_KP_ENTER},    {0x9D, SDL_SCANCODE_RCTRL},       {0xB5, SDL_SCANCODE_KP_DIVIDE},
    {0xB7, SDL_SCANCODE_PRINTSCREEN}, {0xB8, SDL_SCANCODE_RALT},        {0xC5, SDL_SCANCODE_PAUSE},
    {0xC7, SDL_SCANCODE_HOME},        {0xC8, SDL_SCANCODE_UP},          {0xC9, SDL_SCANCODE_PAGEUP},
    {0xCB, SDL_SCANCODE_LEFT},        {0xCD, SDL_SCANCODE_RIGHT},       {0xCF, SDL_SCANCODE_END},
    {0xD0, SDL_SCANCODE_DOWN},        {0xD1, SDL_SCANCODE_PAGEDOWN},    {0xD2, SDL_SCANCODE_INSERT},
    {0xD3, SDL_SCANCODE_DELETE},      {0xDB, SDL_SCANCODE_LGUI},        {0xDC, SDL_SCANCODE_RGUI},
    {0xDD, SDL_SCANCODE_APPLICATION},
};

// Indexed by the numbers mouse_button_of gives out, so the order here and the cases there must
// change together.
constexpr const char* MOUSE_BUTTON_NAMES[MOUSE_BUTTONS] = {"Left Button", "Right Button", "Middle Button",
                                                           "Side Button"};

// Our mouse button numbers: left, right, middle, then the first side button.
int mouse_button_of(Uint8 sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    // A button without a number of ours, such as a second side button, gives -1, and watch_event
    // drops its events.
    default: return -1;
    }
}

// Hat positions in hundredths of a degree, clockwise from up.
u32 hat_position(Uint8 hat) {
    // SDL reports a hat as a set of direction bits, and a diagonal has two of them set: up (1)
    // with right (2) is SDL_HAT_RIGHTUP (3), which becomes 4500, or 45 degrees. The eight
    // directions lie 4500 apart, from 0 to 31500.
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    // Takes the released hat as well as bit combinations that name no direction.
    default: return HAT_CENTRED;
    }
}

// What the event watch has gathered since the devices were opened. It is written on whatever
// thread queues an event, so access goes through InputDevices::lock. The keys are indexed by SDL's
// scan codes, not ours, and translated only when they are read. Movement adds up until
// input_mouse_read takes it.
struct Watched {
    std::array<u8, SDL_NUM_SCANCODES> keys{};
    bool focus = false;
    s32 mouse_dx = 0;
    s32 mouse_dy = 0;
    std::array<u8, MOUSE_BUTTONS> mouse_buttons{};
};

// The state behind every function here. The lock covers only watched; the other fields are set by
// opening and closing and read without it. Each started_here flag records that this code started
// an SDL subsystem, so that closing does not shut down one that was already running, such as the
// video subsystem under an open window.
struct InputDevices {
    bool open = false;
    bool keyboard = false;
    bool video_started_here = false;
    bool joysticks_started_here = false;
    int mice = 0;
    std::array<SDL_Joystick*, MAX_JOYSTICKS> joysticks{};
    int joystick_count = 0;
    std::mutex lock; // events may be queued from another thread
    Watched watched;
};

InputDevices devices;

// Called by SDL as each event is added to the queue, possibly on another thread, so it only
// updates watched under the lock and never calls back into the functions below, which take the
// same lock.
int watch_event(void*, SDL_Event* event) {
    std::lock_guard guard(devices.lock);
    Watched& w = devices.watched;
    switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int scancode = event->key.keysym.scancode;
        // The scan code indexes the array, so it is checked first. Auto-repeat sends further
        // key-down events, which merely store 1 again.
        if (scancode >= 0 && scancode < SDL_NUM_SCANCODES) w.keys[scancode] = event->type == SDL_KEYDOWN;
        break;
    }
    case SDL_MOUSEMOTION:
        // Several motions can arrive between two reads, so they are summed: steps of 3 and -1 read
        // as 2.
        w.mouse_dx += event->motion.xrel;
        w.mouse_dy += event->motion.yrel;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (int b = mouse_button_of(event->button.button); b >= 0)
            w.mouse_buttons[b] = event->type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
        break;
    case SDL_WINDOWEVENT:
        if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) w.focus = true;
        // Keys released while another program had the focus never reach us.
        if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            w.focus = false;
            w.keys.fill(0);
        }
        break;
    default: break;
    }
    // SDL ignores the result of an event watch; the event stays in the queue for the program's own
    // loop.
    return 1;
}

// Makes sure a subsystem runs. When it already does, started_here is left untouched, so the caller
// must pass a flag that is still false; input_devices_close resets both flags for this.
bool sdl_start(Uint32 subsystem, bool& started_here) {
    if (SDL_WasInit(subsystem)) return true;
    started_here = SDL_InitSubSystem(subsystem) == 0;
    return started_here;
}

} // namespace

bool input_devices_open(bool mouse, bool joysticks) {
    // Opening twice would otherwise register the watch a second time and lose the handles of the
    // open joysticks.
    input_devices_close();
    devices.keyboard = sdl_start(SDL_INIT_VIDEO, devices.video_started_here);
    if (devices.keyboard) {
        // Cleared before the watch is added, so that nothing it records is wiped afterwards.
        devices.watched = {};
        SDL_AddEventWatch(watch_event, nullptr);
    }
    // The mouse is followed through the same watch as the keys, so without the video subsystem
    // there is none.
    devices.mice = devices.keyboard && mouse ? 1 : 0;
    if (joysticks && sdl_start(SDL_INIT_JOYSTICK, devices.joysticks_started_here)) {
        // Joysticks that fail to open leave no gap: if device 0 fails and device 1 opens, the
        // latter becomes joystick 0. Our indices are therefore not SDL's device indices.
        for (int i = 0; i < SDL_NumJoysticks() && devices.joystick_count < MAX_JOYSTICKS; ++i)
            if (SDL_Joystick* joystick = SDL_JoystickOpen(i))
                devices.joysticks[devices.joystick_count++] = joystick;
    }
    devices.open = true;
    return true;
}

void input_devices_close() {
    if (!devices.open) return;
    // The pointer is released first, while mice is still set and the video subsystem still runs;
    // input_mouse_capture does nothing once mice is 0.
    input_mouse_capture(false);
    for (int i = 0; i < devices.joystick_count; ++i) SDL_JoystickClose(devices.joysticks[i]);
    devices.joysticks.fill(nullptr);
    devices.joystick_count = 0;
    if (devices.keyboard) SDL_DelEventWatch(watch_event, nullptr);
    // Quit only after the joysticks are closed and the watch is removed, as both belong to SDL.
    if (devices.joysticks_started_here) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (devices.video_started_here) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    devices.keyboard = devices.video_started_here = devices.joysticks_started_here = false;
    devices.mice = 0;
    devices.open = false;
}

bool input_keyboard_present() { return devices.keyboard; }

std::string input_key_name(int scan) {
    if (!devices.keyboard) return {};
    for (auto [ours, sdl] : SCAN_CODES) {
        if (ours != scan) continue;
        // Goes through the desktop's current layout: code 0x10 is the key at Q's place, which a
        // French layout names "A". A key that produces nothing there has an empty name and falls
        // back to SDL's name for its position.
        const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(sdl));
        if (!name || !*name) name = SDL_GetScancodeName(sdl);
        return name ? name : "";
    }
    return {};
}

bool input_keyboard_read(std::array<u8, KEY_SCAN_CODES>& state) {
    if (!devices.keyboard) return false;
    std::lock_guard guard(devices.lock);
    // Codes absent from the table, such as 0x54, stay 0. Those in the table are bytes, so they
    // always fit the 256 entries.
    state.fill(0);
    for (auto [ours, sdl] : SCAN_CODES) state[ours] = devices.watched.keys[sdl];
    return true;
}

bool input_has_focus() {
    if (!devices.keyboard) return false;
    std::lock_guard guard(devices.lock);
    // The watch only hears of changes, so a window that had the focus before the devices were
    // opened is found by asking SDL.
    return devices.watched.focus || SDL_GetKeyboardFocus() != nullptr;
}

bool input_window_visible() { return video_window_exists() && !video_window_minimized(); }

int input_console_key() {
    if (!isatty(STDIN_FILENO)) return 0;
    pollfd waiting{STDIN_FILENO, POLLIN, 0};
    // The zero timeout keeps this from blocking. A hang-up can also wake poll, hence the test for
    // POLLIN itself.
    if (poll(&waiting, 1, 0) != 1 || !(waiting.revents & POLLIN)) return 0;
    unsigned char c = 0;
    // Takes a single byte, so a key that sends a sequence, such as an arrow, arrives over several
    // calls. A zero byte is returned as 1, since 0 means that no key is waiting.
    return read(STDIN_FILENO, &c, 1) == 1 ? (c ? c : 1) : 0;
}

int input_mouse_count() { return devices.mice; }

std::string input_mouse_button_name(int button) {
    return button >= 0 && button < MOUSE_BUTTONS ? MOUSE_BUTTON_NAMES[button] : "";
}

bool input_mouse_read(int mouse, MouseReading& reading) {
    if (mouse < 0 || mouse >= devices.mice) return false;
    std::lock_guard guard(devices.lock);
    Watched& w = devices.watched;
    reading = {w.mouse_dx, w.mouse_dy, w.mouse_buttons};
    // Zeroed under the same lock as the copy, so movement arriving in between is not lost. Reading
    // consumes it: two callers would each get only part of the movement.
    w.mouse_dx = w.mouse_dy = 0;
    return true;
}

void input_mouse_capture(bool capture) {
    if (devices.mice) SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
}

int input_joystick_count() { return devices.joystick_count; }

JoystickLayout input_joystick_layout(int joystick) {
    JoystickLayout layout;
    // An index out of range gives the default layout, which has no controls.
    if (joystick < 0 || joystick >= devices.joystick_count) return layout;
    SDL_Joystick* j = devices.joysticks[joystick];
    // SDL answers with a negative number on failure, which the clamp turns into 0; the upper bound
    // keeps indices inside our arrays.
    const int axes = std::clamp(SDL_JoystickNumAxes(j), 0, JOYSTICK_AXES);
    // One bit for each axis from bit 0 up: 3 axes give (1 << 3) - 1 = 7, and the full 8 give 255,
    // which just fits the byte.
    layout.axes = static_cast<u8>((1u << axes) - 1);
    for (int a = 0; a < axes; ++a) layout.ranges[a] = {SDL_JOYSTICK_AXIS_MIN, SDL_JOYSTICK_AXIS_MAX};
    layout.buttons = std::clamp(SDL_JoystickNumButtons(j), 0, JOYSTICK_BUTTONS);
    layout.hats = std::clamp(SDL_JoystickNumHats(j), 0, JOYSTICK_HATS);
    return layout;
}

void input_joysticks_update() {
    if (devices.joystick_count) SDL_JoystickUpdate();
}

bool input_joystick_read(int joystick, JoystickReading& reading) {
    if (joystick < 0 || joystick >= devices.joystick_count) return false;
    SDL_Joystick* j = devices.joysticks[joystick];
    // An unplugged joystick keeps its index and its place in the count; only reading it fails, and
    // reading is left as it was.
    if (!SDL_JoystickGetAttached(j)) return false;
    // Controls the device lacks keep these defaults: axes at 0, buttons released, hats centred.
    reading = {};
    const JoystickLayout layout = input_joystick_layout(joystick);
    for (int a = 0; a < JOYSTICK_AXES; ++a)
        if (layout.axes >> a & 1) reading.axes[a] = SDL_JoystickGetAxis(j, a);
    for (int b = 0; b < layout.buttons; ++b) reading.buttons[b] = SDL_JoystickGetButton(j, b) ? 0x80 : 0;
    for (int h = 0; h < layout.hats; ++h) reading.hats[h] = hat_position(SDL_JoystickGetHat(j, h));
    return true;
}
