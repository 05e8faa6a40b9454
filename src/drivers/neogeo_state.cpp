// The board's part of a saved state: memory, bank offsets, video and interrupt registers, I/O and calendar,
// and the sound latches, with the repair that brings a loaded state back into range. User settings, values
// fixed for the run, and the memory card (which an old state would overwrite in the card file) stay out.
#include "drivers/neogeo.h"

#include <algorithm>

#include "core/memory/memory_control.h"
#include "core/rom/rom.h"
#include "core/state.h"
#include "soundchips/sound_latch.h"

namespace {

constexpr const char* MODULE = "neogeo";
// Entry i belongs to window NEO_BANK_Z80_FIRST + i and to bank offset 1 + i. The steps match the
// multiples in neo_audio_port_r: 0x4000 for bank 5 down to 0x800 for bank 8.
constexpr u32 Z80_BANK_GRAIN[4] = {0x4000, 0x2000, 0x1000, 0x800};

// The offset counts bytes, so 0x400 is word 0x200 of the region. Null means that the region has no
// memory, and the caller then registers nothing.
u16* bios_word_pointer(u32 offset) {
    u8* bios = region_base(NEO_REGION_BIOS);
    return bios ? reinterpret_cast<u16*>(bios + offset) : nullptr;
}

void register_ints(std::initializer_list<std::pair<const char*, int*>> list) {
    for (auto [name, data] : list) state_register_int(MODULE, 0, name, data);
}

// Latches are numbered from 1 but saved from instance 0. The clear value is one setting shared by
// the latches, so it is registered once, outside the loop.
void register_latches() {
    for (int n = 1; n <= SOUND_LATCHES; ++n) {
        SoundLatch& latch = sound_latch(n);
        state_register_int("soundlatch", n - 1, "value", &latch.value);
        state_register_int("soundlatch", n - 1, "read", &latch.read);
        state_register("soundlatch", n - 1, "shadow16", &latch.shadow16, 1);
    }
    state_register_int("soundlatch", 0, "clear value", &sound_latch_clear_value());
}

} // namespace

// Hands over the addresses and sizes as they stand at the call, so the RAM and video RAM must
// already have their final size and the BIOS region must be loaded.
void neo_register_state() {
    NeoBoard& b = neo_board();
    state_save_set_tag(0);
    state_register(MODULE, 0, "neo_ram", b.neo_ram.data(), int(b.neo_ram.size()));
    state_register(MODULE, 0, "neo_vram", b.neo_vram.data(), int(b.neo_vram.size()));
    for (int i = 0; i < 2; ++i)
        state_register(MODULE, i, "neo_palette_bank", b.neo_palette_bank[i].data(), int(NEO_PALETTE_WORDS));
    if (u16* territory = bios_word_pointer(0x400)) state_register(MODULE, 0, "bios_territory", territory, 1);
    if (u16* manager = bios_word_pointer(0x11b1a)) state_register(MODULE, 0, "bios_card_manager", manager, 1);

    // Entry 0 is the 68000 program bank, entries 1 to 4 the Z80 windows. Offsets are saved because
    // host pointers mean nothing in another run; neo_state_postload turns them back into banks.
    state_register(MODULE, 0, "bank_offsets", b.neo_bank_offset.data(), int(b.neo_bank_offset.size()));

    state_register(MODULE, 0, "neo_vram_address", &b.neo_vram_address, 1);
    state_register(MODULE, 0, "neo_vram_modulo", &b.neo_vram_modulo, 1);
    state_register(MODULE, 0, "irq2pos", &b.irq2pos, 1);
    state_register(MODULE, 0, "neo_irq2_control", &b.neo_irq2_control, 1);
    state_register(MODULE, 0, "neo_anim_speed", &b.neo_anim_speed, 1);
    state_register(MODULE, 0, "neo_anim_frame", &b.neo_anim_frame, 1);
    state_register(MODULE, 0, "neo_anim_counter", &b.neo_anim_counter, 1);
    NeoRtc& r = b.rtc;
    register_ints({
        {"neo_palette_bank_index", &b.neo_palette_bank_index},
        {"neo_fix_bank", &b.neo_fix_bank},
        {"neo_next_line", &b.neo_next_line},
        {"current_rasterline", &b.current_rasterline},
        {"current_scanline", &b.current_scanline},
        {"irq2start", &b.irq2start},
        {"neo_vblank_pending", &b.neo_vblank_pending},
        {"neo_raster_pending", &b.neo_raster_pending},
        {"neo_raster_hit", &b.neo_raster_hit},
        {"neo_control_read", &b.neo_control_read},
        {"neo_controller_select", &b.neo_controller_select},
        {"neo_sram_locked", &b.neo_sram_locked},
        {"neo_sound_pending", &b.neo_sound_pending},
        {"neo_sound_reply", &b.neo_sound_reply},
        {"rtc_seconds", &r.seconds},
        {"rtc_minutes", &r.minutes},
        {"rtc_hours", &r.hours},
        {"rtc_day", &r.day},
        {"rtc_month", &r.month},
        {"rtc_year", &r.year},
        {"rtc_weekday", &r.weekday},
        {"rtc_frame_count", &r.frame_count},
        {"rtc_pulse_bit", &r.pulse_bit},
        {"rtc_data_bit", &r.data_bit},
        {"rtc_bit_index", &r.bit_index},
    });
    register_latches();
    state_register_postload(neo_state_postload);
}

void neo_state_postload() {
    NeoBoard& b = neo_board();
    // Offsets are checked against their regions and the windows' grain before any bank points anywhere.
    const u32 program_length = region_length(NEO_REGION_MAIN_CPU);
    u32 program = b.neo_bank_offset[0];
    // In a region of 0x300000 bytes, 0x200000 is kept, while 0x180000 (off the grain) and 0x300000
    // (past the end) become 0x100000. A region of 0x100000 bytes or less gives 0.
    if (program % 0x100000 != 0 || program >= program_length)
        program = program_length > 0x100000 ? 0x100000 : 0;
    neo_set_program_bank(program);
    for (int i = 0; i < 4; ++i) {
        u32 offset = b.neo_bank_offset[1 + i];
        // For i = 1 the grain is 0x2000, so 0x6000 stays and 0x3000 becomes 0.
        if (offset % Z80_BANK_GRAIN[i] != 0) offset = 0;
        neo_set_z80_bank(NEO_BANK_Z80_FIRST + i, offset); // falls back to 0 past the region
    }
    b.neo_palette_bank_index &= 1;
    // This pointer is not in the state, so it is rebuilt here, after the index has been cut to one
    // of the two banks. The dirty mark follows because loading replaced the palette words.
    b.neo_palette_current = b.neo_palette_bank[b.neo_palette_bank_index].data();
    b.neo_palette_dirty = 1;
    b.neo_fix_bank &= 1;
    b.neo_next_line = std::clamp(b.neo_next_line, 0, 512);
    b.neo_controller_select &= 1;
    NeoRtc& r = b.rtc;
    // Both bounds are themselves allowed, so the index may equal NEO_RTC_BITS after a load.
    r.bit_index = std::clamp(r.bit_index, 0, NEO_RTC_BITS);
    r.frame_count = std::clamp(r.frame_count, 0, 59);
    r.pulse_bit &= 1;
    r.data_bit &= 1;
    // Any nonzero flag counts as read: 2 becomes 1 here, where the masks above would make it 0.
    for (int n = 1; n <= SOUND_LATCHES; ++n) sound_latch(n).read = sound_latch(n).read ? 1 : 0;
}
