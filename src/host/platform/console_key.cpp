// The terminal's one-key read: canonical input, echo and the signal keys are off for the one read.
#include "host/platform/console_key.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr unsigned char CONTROL_C = 0x03;

} // namespace

ConsoleKey console_key_wait(int descriptor) {
    termios saved{};
    if (!isatty(descriptor) || tcgetattr(descriptor, &saved) != 0) return ConsoleKey::no_terminal;
    termios one_key = saved;
    one_key.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
    one_key.c_cc[VMIN] = 1;
    one_key.c_cc[VTIME] = 0;
    if (tcsetattr(descriptor, TCSANOW, &one_key) != 0) return ConsoleKey::no_terminal;
    unsigned char c = 0;
    ssize_t got;
    do {
        got = read(descriptor, &c, 1);
    } while (got < 0 && errno == EINTR);
    tcsetattr(descriptor, TCSANOW, &saved);
    // The end of the input means nobody is left to press a key.
    if (got != 1) return ConsoleKey::no_terminal;
    return c == CONTROL_C ? ConsoleKey::control_c : ConsoleKey::key;
}
