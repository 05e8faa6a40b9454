// The run of a game chosen by its number in the game list.
#include "drivers/game_list.h"
#include "run/run.h"

int emulate_game(int game) {
    int count = 0;
    while (game_list[count]) ++count;
    if (game < 0 || game >= count) return 1;
    return run_game(*game_list[game]);
}
