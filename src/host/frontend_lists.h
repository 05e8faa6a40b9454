// The lists, checks and identification that the front-end commands print in place of running a game.
#pragma once

#include <cstdio>

struct FrontendOptions;
struct GameEntry;

// The value of FrontendOptions::list_mode that each listing option sets.
enum ListMode : int {
    LIST_NAMES = 1,
    LIST_INFO = 2,
    LIST_FULL = 3,
    LIST_SAMPLE_DIRS = 4,
    LIST_ROMS = 5,
    LIST_SAMPLES = 6,
    LIST_MISSING = 7,
    LIST_DETAILS = 8,
    LIST_GAMELIST = 9,
    LIST_GAMES = 10,
    LIST_CLONES = 11,
    LIST_WRONG_ORIENTATION = 12,
    LIST_WRONG_FPS = 13,
    LIST_CRC = 14,
    LIST_DUPLICATE_CRC = 15,
    LIST_WRONG_MERGE = 16,
    LIST_ROM_SIZE = 17,
    LIST_PALETTE_SIZE = 18,
    LIST_CPU = 19,
    LIST_SOURCE_FILE = 20,
};

// Carries out the listing, check or identification the options select, with the game-name pattern, over the
// null-ended list of count records: the command's result, or FRONTEND_RUN_GAME when none is selected.
int frontend_list(const FrontendOptions& o, const char* pattern, const GameEntry** games, int count,
                  std::FILE* out, std::FILE* err);
