// Rules that readers of the constant game and board descriptions share.
#include "core/machine.h"

int machine_cpu_count(const MachineSpec& spec) {
    int count = 0;
    while (count < MAX_CPU && cpu_type_of(spec.cpu[count].cpu_type) != 0) ++count;
    return count;
}

bool game_is_clone(const GameEntry& game) {
    return game.parent && !(game.parent->flags & GAMEFLAG_NOT_PLAYABLE);
}
