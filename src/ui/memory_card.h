// The memory card as the setup menu's card page works it. The board that has a card slot defines these; a
// program without that board has none, and the page is not offered.
#pragma once

struct GameEntry;

// 1 when the card file was read into the buffer.
int neo_card_load(int number);
// 1 when the card was saved and taken out; on a failed save the card stays in with its data.
int neo_card_eject();
// 1 when a new card file of 2048 zero bytes was written.
int neo_card_create(int number);
// Puts the card just loaded into the slot as card `number`.
void neo_card_insert(int number);
// Has the next reset start the BIOS's card manager.
void neo_card_manager_request();

// Any of the board's records by short name, also those kept out of the game list; null when none.
const GameEntry* neo_game_record(const char* short_name);
