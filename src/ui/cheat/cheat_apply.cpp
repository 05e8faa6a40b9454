// The cheats at work: every frame each active cheat patches memory as its type says, the activation keys and
// the Toggle Cheat key are read, and the watched bytes are drawn over the picture.
#include <algorithm>
#include <cstdio>

#include "base/log.h"
#include "core/common.h"
#include "core/cpu_interface.h"
#include "core/frame_step.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/memory/memory_map.h"
#include "core/rom/rom.h"
#include "devices/eeprom.h"
#include "ui/cheat/cheat_engine.h"
#include "ui/ui_draw.h"
#include "ui/ui_features.h"
#include "ui/ui_text.h"

namespace {
// The region number is this base plus the CPU number: CPU 0 gives 0x81, CPU 1 gives 0x82.
constexpr u32 CPU_REGION_BASE = 0x81;

CheatEngine& e() { return cheat_engine(); }

// The byte lanes of 8-, 16- and 32-bit buses are all addressed by byte here.
bool bus_width_fits(int cpu) {
    // The peek, poke and lane helpers ask this on every call, so an active cheat on an unsupported
    // bus logs its line again each frame that it acts.
    const int width = cpunum_databus_width(cpu);
    if (width == 8 || width == 16 || width == 32) return true;
    LOG("poke_endian_fix: cpu %d databus width (%d) unsupported\n", cpu, width);
    return false;
}

u8* region_target(const CheatEntry& entry) {
    // The address is an offset into the CPU's memory region here, not an address on its bus. A
    // missing region or an offset at or past its end gives null, which the callers take as nothing
    // to patch.
    const u32 region = CPU_REGION_BASE + u32(entry.cpu);
    u8* base = region_base(region);
    return base && entry.address < region_length(region) ? base + entry.address : nullptr;
}

// The first write-map entry over the address with memory behind it.
u8* mapped_target(const CheatEntry& entry) {
    const MachineSpec* spec = Machine->machine_spec;
    if (!spec || entry.cpu < 0 || entry.cpu >= MAX_CPU) return nullptr;
    const MemoryWriteEntry* map = spec->cpu[size_t(entry.cpu)].memory_write;
    for (; map && !map->is_end(); ++map) {
        if (map->is_marker()) continue;
        if (entry.address < map->start || entry.address > map->end) continue;
        // The first entry that covers the address decides. If it has no memory behind it, or the
        // address lies past its reported size, the search ends with null rather than trying later
        // entries.
        if (!map->base_out || !*map->base_out) return nullptr;
        if (map->size_out && entry.address - map->start >= *map->size_out) return nullptr;
        // The offset counts from the entry's start: address 0xC012 in an entry that starts at
        // 0xC000 is byte 0x12 of its memory.
        return *map->base_out + (entry.address - map->start);
    }
    return nullptr;
}

// The serial EEPROM's image, at the address; nothing outside it.
u8* eeprom_target(const CheatEntry& entry) {
    int size = 0;
    u8* image = eeprom_image(&size);
    return image && entry.address < u32(size) ? image + entry.address : nullptr;
}

// The mask keeps the result of the OR and AND-NOT types to one byte before it goes out on the
// CPU's bus.
void write_byte(const CheatEntry& entry, int value) {
    cpunum_write_byte(entry.cpu, entry.address, value & 0xFF);
}
int read_byte(const CheatEntry& entry) { return cpunum_read_byte(entry.cpu, entry.address); }

// Types 100, 101, 110 and 111 patch only when the CPU's bus width is supported; 102, 103, 112 and
// 113 patch without that test.
bool checked_region(int type) { return type == 100 || type == 101; }
bool checked_map(int type) { return type == 110 || type == 111; }
bool region_type(int type) { return type >= 100 && type <= 103; }
bool map_type(int type) { return type >= 110 && type <= 113; }
// The even codes of the region and map types give the old byte back when the cheat goes off. The
// odd ones write once and leave their patch in place.
bool restoring_type(int type) { return type == 100 || type == 102 || type == 110 || type == 112; }

// Call this only for region or map types: any other type falls through to the write map.
u8* patch_target(const CheatEntry& entry) {
    return region_type(entry.type) ? region_target(entry) : mapped_target(entry);
}

// A finished entry is skipped until cheat_activate turns the cheat on again and clears the flag.
void once(CheatEntry& entry) { entry.flags |= ENTRY_DONE; }
// The counter runs down one per frame and the entry acts in the frame after it reaches zero. With
// a reload of 60, types 2 to 4 therefore write every 61st frame.
void wait_reload(CheatEntry& entry) { entry.counter = entry.reload; }

// One entry's step in a frame in which its counter has run out.
void entry_act(CheatEntry& entry) {
    const int t = entry.type;
    const bool waiting = entry.flags & ENTRY_WAITING;
    if (t == 1 || (t >= 70 && t <= 75)) {
        write_byte(entry, entry.data);
        once(entry);
    } else if (t >= 2 && t <= 4) {
        write_byte(entry, entry.data);
        wait_reload(entry);
    } else if ((t >= 5 && t <= 7) || (t >= 15 && t <= 17)) {
        if (!waiting) {
            // The write is delayed, not immediate: a byte that differs starts the countdown, and
            // when that ends the data is written whatever the byte holds by then. Types 15 to 17
            // then finish, while 5 to 7 go back to watching.
            if (read_byte(entry) != entry.data) {
                wait_reload(entry);
                entry.flags |= ENTRY_WAITING;
            }
        } else {
            write_byte(entry, entry.data);
            entry.flags &= u16(~ENTRY_WAITING);
            if (t >= 15) once(entry);
        }
    } else if ((t >= 8 && t <= 11) || (t >= 60 && t <= 65) || (t >= 80 && t <= 85)) {
        if (!waiting) {
            entry.backup = u8(read_byte(entry));
            // The counter of 1 puts one idle frame between sample and comparison: sampled in frame
            // N, compared in frame N + 2.
            entry.counter = 1;
            entry.flags |= ENTRY_WAITING;
            return;
        }
        const int now = read_byte(entry);
        if (t <= 11) {
            // Types 8 to 11 expect a change of -1, 0, +1 and +2 between the samples, and write
            // when the byte did anything else. With a backup of 5, type 10 leaves a 6 alone and
            // overwrites a 5. Clearing the flag makes the next frame take a new sample.
            if (now != entry.backup + (t - 9)) write_byte(entry, entry.data);
            entry.flags &= u16(~ENTRY_WAITING);
        } else if (now != entry.backup) {
            write_byte(entry, entry.data);
            if (t <= 65) once(entry);
        }
    } else if (t >= 20 && t <= 24) {
        write_byte(entry, read_byte(entry) | entry.data);
        if (t == 21) once(entry);
        if (t >= 22) wait_reload(entry);
    } else if (t >= 40 && t <= 44) {
        // The data names the bits to clear: 0x01 on a byte of 0x07 leaves 0x06.
        write_byte(entry, read_byte(entry) & ~entry.data);
        if (t == 41) once(entry);
        if (t >= 42) wait_reload(entry);
    } else if (t >= 90 && t <= 95) {
        write_byte(entry, entry.data);
    } else if (region_type(t)) {
        cheat_poke_region(entry, entry.data);
        if (t == 101 || t == 103) once(entry);
    } else if (map_type(t)) {
        cheat_poke_mapped(entry, entry.data);
        if (t == 111 || t == 113) once(entry);
    } else if (t >= 120 && t <= 122) {
        if (u8* p = eeprom_target(entry))
            *p = t == 120 ? entry.data : t == 121 ? *p | entry.data : *p & ~entry.data;
        // The entry finishes even when there was no image byte to write, so it is not tried again
        // in later frames.
        once(entry);
    }
}

void cheat_step(int index) {
    Cheat& cheat = e().cheat_table[size_t(index)];
    // Comments and cheats with a value to select do not react to their activation key.
    const bool keyed =
        cheat.activation_key >= 0 && !(cheat.flags & (CHEAT_COMMENT | CHEAT_SELECT | CHEAT_SELECT_BCD));
    if (keyed && !e().cheat_menu_shown) {
        if (code_down(u32(cheat.activation_key))) {
            // The held flag turns a key kept down into a single press; without it the cheat would
            // toggle every frame.
            if (!(cheat.flags & CHEAT_KEY_HELD)) {
                // A press turns a one-shot cheat on and never off, since it goes off by itself
                // once its entries are done. Other cheats toggle.
                cheat_activate(index, (cheat.flags & CHEAT_ONE_SHOT) || !(cheat.flags & CHEAT_ACTIVE));
                cheat.flags |= CHEAT_KEY_HELD;
            }
        } else {
            cheat.flags &= u8(~CHEAT_KEY_HELD);
        }
    }
    if (!(cheat.flags & CHEAT_ACTIVE)) return;
    bool all_done = true;
    for (CheatEntry& entry : cheat.entries) {
        if (entry.flags & ENTRY_DONE) continue;
        // Type 0 writes every frame and never looks at its counter.
        if (entry.type == 0) {
            write_byte(entry, entry.data);
        } else if (entry.counter) {
            --entry.counter;
        } else {
            entry_act(entry);
        }
        // A type without an action, such as the watch type 998, never finishes, so a cheat with
        // such an entry stays on and keeps its watchpoint.
        if (!(entry.flags & ENTRY_DONE)) all_done = false;
    }
    if (all_done) cheat_activate(index, false);
}

bool shift_held() { return code_down(KEYCODE_LSHIFT) || code_down(KEYCODE_RSHIFT); }
} // namespace

int cheat_read_lane(const CheatEntry& entry, const u8* buffer) {
    // The address is not compared with any length here, so the caller's buffer has to reach that
    // far.
    return buffer && bus_width_fits(entry.cpu) ? buffer[entry.address] : 0;
}

void cheat_poke_buffer_lane(const CheatEntry& entry, u8* buffer, u8 value) {
    if (buffer && bus_width_fits(entry.cpu)) buffer[entry.address] = value;
}

void cheat_poke_region(CheatEntry& entry, u8 value) {
    if (checked_region(entry.type) && !bus_width_fits(entry.cpu)) return;
    cheat_poke_region_raw(entry, value);
}

void cheat_poke_mapped(CheatEntry& entry, u8 value) {
    if (checked_map(entry.type) && !bus_width_fits(entry.cpu)) return;
    cheat_poke_mapped_raw(entry, value);
}

int cheat_peek_region_lane(const CheatEntry& entry) {
    return bus_width_fits(entry.cpu) ? cheat_peek_region_raw(entry) : 0;
}
void cheat_poke_region_raw(const CheatEntry& entry, u8 value) {
    if (u8* p = region_target(entry)) *p = value;
}
// An address without memory reads as 0, the same as a byte that really holds 0.
int cheat_peek_region_raw(const CheatEntry& entry) {
    const u8* p = region_target(entry);
    return p ? *p : 0;
}
int cheat_peek_mapped_lane(const CheatEntry& entry) {
    return bus_width_fits(entry.cpu) ? cheat_peek_mapped_raw(entry) : 0;
}
void cheat_poke_mapped_raw(const CheatEntry& entry, u8 value) {
    if (u8* p = mapped_target(entry)) *p = value;
}
int cheat_peek_mapped_raw(const CheatEntry& entry) {
    const u8* p = mapped_target(entry);
    return p ? *p : 0;
}

// A watchpoint is free while its byte count is 0. When all are taken the result is -1.
int watch_find_free() {
    for (int i = 0; i < MAX_WATCHPOINTS; ++i)
        if (!e().watchpoints[size_t(i)].bytes) return i;
    return -1;
}

// The screen position is left alone, so the slot's next user is drawn in the same place.
void watch_free(Watchpoint& w) {
    w.cheat = -1;
    w.address = 0;
    w.cpu = 0;
    w.bytes = 0;
    w.display_type = 0;
    w.label_type = 0;
    w.label.clear();
}

namespace {
void watch_take(int owner, const CheatEntry& entry) {
    // With no free slot the watch is dropped silently and the cheat still goes on.
    const int n = watch_find_free();
    if (n < 0) return;
    Watchpoint& w = e().watchpoints[size_t(n)];
    w.cheat = owner;
    w.address = entry.address;
    w.cpu = s16(entry.cpu);
    w.bytes = 1;
    w.display_type = 0;
    w.label_type = 0;
    e().watches_set = 1;
}
} // namespace

void cheat_add_watches(int cheat_index) {
    if (cheat_index < 0 || cheat_index >= e().cheat_count()) return;
    // The owner -1 matches no cheat index, so these watches outlast the cheat's being turned off.
    for (const CheatEntry& entry : e().cheat_table[size_t(cheat_index)].entries)
        if (entry.flags & (ENTRY_WRITES_OR | ENTRY_WRITES)) watch_take(-1, entry);
}

void cheat_activate(int cheat_index, bool on) {
    if (cheat_index < 0 || cheat_index >= e().cheat_count()) return;
    Cheat& cheat = e().cheat_table[size_t(cheat_index)];
    if (on) {
        // Turning on an active cheat again must do nothing: it would save the already patched
        // bytes as the originals and count the cheat twice.
        if (cheat.flags & CHEAT_ACTIVE) return;
        for (CheatEntry& entry : cheat.entries) {
            entry.counter = 0;
            entry.backup = 0;
            entry.flags &= u16(~(ENTRY_DONE | ENTRY_WAITING | ENTRY_SAVED));
            if (entry.flags & ENTRY_WATCH) watch_take(cheat_index, entry);
            if (region_type(entry.type) || map_type(entry.type)) {
                const u8* target = patch_target(entry);
                // The original bytes are taken here, before cheat_step can make the first patch.
                // ENTRY_SAVED tells a real zero byte from a target that was not there.
                entry.saved_byte = target ? *target : 0;
                if (target) entry.flags |= ENTRY_SAVED;
            }
        }
        ++e().cheat_active_count;
        // Turning the cheat off does not clear this flag; cheat_init does.
        common_state().cheat_used_flag = 1;
        cheat.flags |= CHEAT_ACTIVE;
        return;
    }
    for (CheatEntry& entry : cheat.entries) {
        entry.counter = 0;
        entry.backup = 0;
        // Only a byte really taken when the cheat went on is put back.
        if (restoring_type(entry.type) && (entry.flags & ENTRY_SAVED) && (cheat.flags & CHEAT_ACTIVE)) {
            if (u8* target = patch_target(entry)) *target = entry.saved_byte;
        }
        entry.flags &= u16(~ENTRY_SAVED);
    }
    // Callers also turn off cheats that are not on, so the count drops only for one that was.
    if (cheat.flags & CHEAT_ACTIVE) --e().cheat_active_count;
    cheat.flags &= u8(~CHEAT_ACTIVE);
    bool freed = false;
    for (Watchpoint& w : e().watchpoints)
        if (w.cheat == cheat_index) watch_free(w), freed = true;
    // The redraw removes the text that the freed watchpoints left on the picture.
    if (freed) request_full_redraw();
}

std::string watch_text(const Watchpoint& w) {
    std::string text;
    char piece[300];
    for (int i = 0; i < w.bytes; ++i) {
        const int value = cpunum_read_byte(w.cpu, w.address + u32(i));
        // A value of 10 shows as 00001010 in type 2, as 010 in type 1 and as 0A otherwise, with a
        // space between bytes.
        if (w.display_type == 2) {
            if (i) text += ' ';
            for (int bit = 7; bit >= 0; --bit) text += (value >> bit) & 1 ? '1' : '0';
            continue;
        }
        const char* format = w.display_type == 1 ? (i ? " %.3d" : "%.3d") : (i ? " %.2X" : "%.2X");
        std::snprintf(piece, sizeof piece, format, value);
        text += piece;
    }
    if (w.label_type == 1) {
        std::snprintf(piece, sizeof piece, " (%.*X)", cheat_address_digits(w.cpu), w.address);
        text += piece;
    } else if (w.label_type == 2) {
        text += " (" + w.label + ")";
    }
    return text;
}

void cheat_watch_display(PixelBitmap* bitmap) {
    if (!e().watches_set || !e().watch_display_on) return;
    for (const Watchpoint& w : e().watchpoints)
        if (w.bytes) ui_text_at(bitmap, watch_text(w).c_str(), w.x, w.y);
}

void cheat_frame_apply(PixelBitmap* bitmap) {
    // The watches are drawn before the cheats step, so they show memory as it was before this
    // frame's patches.
    cheat_watch_display(bitmap);
    // While cheats are disabled the counters stand still and activation keys are not read, but
    // cheats keep their active flag and carry on when enabled again.
    if (e().cheats_enabled)
        for (int i = 0; i < e().cheat_count(); ++i) cheat_step(i);
    if (ui_control_pressed(IPT_UI_TOGGLE_CHEAT)) {
        if (shift_held()) {
            e().watch_display_on ^= 1;
            ui_show_message_secs(1, "%s %s", ui_text_get(91), ui_text_get(e().watch_display_on ? 7 : 8));
        } else if (e().cheat_active_count > 0) {
            e().cheats_enabled ^= 1;
            ui_show_message_secs(1, "%s %s", ui_text_get(90), ui_text_get(e().cheats_enabled ? 7 : 8));
        }
    }
    // The flag holds for one frame only. The menu has to set it again each frame for activation
    // keys to stay ignored.
    e().cheat_menu_shown = 0;
}
