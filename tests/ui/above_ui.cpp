// What the run calls of the modules that are not yet part of the program (artwork) and
// an empty game list, so that the interface's tests link the real run, video and input code. A test may put
// one game in the list's first slot for a while.
#include "core/cpu_interface.h"
#include "core/machine.h"
#include "core/services.h"

const GameEntry* game_list[] = {nullptr, nullptr};

bool artwork_loaded() { return false; }
PixelBitmap* artwork_bitmap() { return nullptr; }
void artwork_render_frame(PixelBitmap*, PixelBitmap*) {}
void artwork_release_all() {}

// The information page names the CPUs of a board; the Z80 core is linked so that one has its name.
const CpuCoreEntry* ui_test_linked_z80 = &z80_core_entry;
