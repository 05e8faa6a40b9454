// Stands in for the history and information databases until they are read: no game has a text.
#include "core/services.h"

int collect_game_texts(const GameEntry*, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = 0;
    return 1;
}
