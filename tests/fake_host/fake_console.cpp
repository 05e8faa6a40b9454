// The fake host's console: tests never wait for a key; the answer is the one a test scripted.
#include "core/osd.h"
#include "fake_host/fake_host.h"

int osd_console_key_wait() { return fake_host::console_key_answer; }
