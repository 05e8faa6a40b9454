// The ROM lists of the Neo-Geo games. Each record's list lives in storage of its own for the whole program,
// so that the record can point at it while its cartridge entries are fitted to the set the player has.
#pragma once

struct GameEntry;
struct RomModule;

// The list storage of record number `record` (0 is the BIOS record, which has a constant list instead).
RomModule* neo_rom_list_storage(int record);
// Writes the list of a game whose set is not found: kof94's known list, else the smallest cartridge.
void neo_rom_list_reset(const GameEntry& game);
