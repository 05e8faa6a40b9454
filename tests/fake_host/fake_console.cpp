// The fake host's console: tests never wait for a key.
#include "core/osd.h"

int osd_console_key_wait() { return 0; }
