// The Z80's row of cpu_core_table: reset, the execute loop, contexts, registers, cycle tables, info texts and
// the state entries of one Z80.
#include <cstdio>
#include <cstring>

#include "core/memory/memory_control.h"
#include "core/state.h"
#include "cpu/z80/z80_core.h"

namespace {

using namespace z80f;

// Presents one Z80 to the CPU interface: it resets and copies the context in z80.ctx, reads and
// writes it by register number and saves it in named state entries. Reset wipes the context and
// copies the caller's daisy chain into it; the length found is kept in daisy_installed, which
// bounds the indexes that a state load brings in. The fetch window is not part of the context, so
// reset and set_context end with check_opbase. Register numbers from -4 down reach memory through
// the stack pointer.
constexpr int max_daisy_devices = 4;

// Loaded indexes must stay inside the chain that reset installed.
void after_state_load() {
    Z80Context& c = z80.ctx;
    // The saved count is overridden, because the state does not hold the device entries
    // themselves: only those that reset installed exist.
    c.irq_max = c.daisy_installed;
    // -1 means no device. With two devices installed, 0 and 1 are kept, while 2 or -5 becomes -1.
    if (c.request_irq >= c.irq_max || c.request_irq < -1) c.request_irq = -1;
    if (c.service_irq >= c.irq_max || c.service_irq < -1) c.service_irq = -1;
    for (int i = c.irq_max; i < max_daisy_devices; i++) c.int_state[i] = 0;
    // These flags are single bits, so a loaded byte is cut down to 0 or 1.
    c.IFF1 &= 1, c.IFF2 &= 1, c.HALT &= 1;
}

void register_state() {
    Z80Context& c = z80.ctx;
    const int cpu = activecpu();
    const char* const module = "z80";
    const struct {
        const char* name;
        u32* pair;
    } pairs[] = {{"AF", &c.AF},   {"BC", &c.BC},   {"DE", &c.DE},   {"HL", &c.HL},
                 {"IX", &c.IX},   {"IY", &c.IY},   {"PC", &c.PC},   {"SP", &c.SP},
                 {"AF2", &c.AF2}, {"BC2", &c.BC2}, {"DE2", &c.DE2}, {"HL2", &c.HL2}};
    // Each pair is a 32-bit field, but one 16-bit unit of it goes into the state.
    for (const auto& p : pairs) state_register(module, cpu, p.name, reinterpret_cast<u16*>(p.pair), 1);
    const struct {
        const char* name;
        u8* value;
    } bytes[] = {{"R", &c.R},       {"R2", &c.R2}, {"IFF1", &c.IFF1}, {"IFF2", &c.IFF2},
                 {"HALT", &c.HALT}, {"IM", &c.IM}, {"I", &c.I},       {"irq_max", &c.irq_max}};
    for (const auto& b : bytes) state_register(module, cpu, b.name, b.value, 1);
    state_register(module, cpu, "request_irq", &c.request_irq, 1);
    state_register(module, cpu, "service_irq", &c.service_irq, 1);
    // All four entries are saved whatever the chain length; after_state_load clears those past its
    // end.
    state_register(module, cpu, "int_state", c.int_state, max_daisy_devices);
    state_register(module, cpu, "nmi_state", &c.nmi_state, 1);
    state_register(module, cpu, "irq_state", &c.irq_state, 1);
    state_register_postload(after_state_load);
}

} // namespace

void z80_init() { register_state(); }

void z80_reset(void* param) {
    Z80Context& c = z80.ctx;
    c = Z80Context{};
    c.IX = c.IY = 0xFFFF;
    // F starts with just the zero flag set, and A is 0.
    c.AF = Z;
    // The wipe leaves 0 here, which would name the first device, so "none" must be set explicitly.
    c.request_irq = c.service_irq = -1;
    if (const auto* list = static_cast<const Z80DaisyEntry*>(param)) {
        // The list ends at an entry whose param is -1. At most four devices are taken, as the
        // arrays hold no more, and later entries are neither installed nor reset.
        for (; list->param != -1 && c.irq_max < max_daisy_devices; list++) {
            c.daisy[c.irq_max] = *list;
            if (list->reset) list->reset(list->param);
            c.irq_max++;
        }
    }
    // irq_max is part of the saved state and can be overwritten by a load; this copy is not, so
    // after_state_load can restore the count from it.
    c.daisy_installed = c.irq_max;
    check_opbase();
}

void z80_exit() {}

// Burns time in steps of 4 cycles, rounded up, and advances R once per step: 10 cycles make 3
// steps, so R grows by 3 and icount falls by 12. Zero or negative requests change nothing.
void z80_burn(int cycles) {
    if (cycles <= 0) return;
    const int n = (cycles + 3) / 4;
    z80.ctx.R = static_cast<u8>(z80.ctx.R + n);
    z80.icount -= 4 * n;
}

unsigned z80_get_context(void* destination) {
    if (destination) std::memcpy(destination, &z80.ctx, sizeof(Z80Context));
    return sizeof(Z80Context);
}

void z80_set_context(const void* source) {
    // A null source leaves the context as it is, but the fetch window is still checked against PC.
    if (source) std::memcpy(&z80.ctx, source, sizeof(Z80Context));
    check_opbase();
}

const void* z80_get_cycle_table(int which) {
    // Reading stops at Z80_TABLE_EXTRA, while z80_set_cycle_table accepts indexes up to
    // Z80_TABLE_COUNT.
    return which >= 0 && which < Z80_TABLE_EXTRA ? z80.cycle_tables[which] : nullptr;
}

// A missing table would leave every charge without its costs, so a null is ignored.
void z80_set_cycle_table(int which, const void* table) {
    // The pointer itself is stored, not a copy, so the caller's table must stay alive while it is
    // installed.
    if (which >= 0 && which < Z80_TABLE_COUNT && table)
        z80.cycle_tables[which] = static_cast<const u8*>(table);
}

namespace {

// The pairs by register number, PC to HL2.
constexpr u32 Z80Context::*pair_fields[] = {
    &Z80Context::PC, &Z80Context::SP, &Z80Context::AF,  &Z80Context::BC,  &Z80Context::DE,  &Z80Context::HL,
    &Z80Context::IX, &Z80Context::IY, &Z80Context::AF2, &Z80Context::BC2, &Z80Context::DE2, &Z80Context::HL2};
// The test and the index into pair_fields rely on the numbers from Z80_PC to Z80_HL2 running on
// without a gap in the order of that array.
bool is_pair(int number) { return number >= Z80_PC && number <= Z80_HL2; }

// R counts in all eight bits, but bit 7 as a program sees it comes from R2. R = 0x83 with R2 = 0
// reads as 0x03.
u8 visible_r(const Z80Context& c) { return static_cast<u8>((c.R & 0x7F) | (c.R2 & 0x80)); }

// Stack word n lies at SP + 2n; a word that would pass the top of memory is not there, however far the
// index reaches.
u64 stack_address(int number) { return word(z80.ctx.SP) + 2 * u64{static_cast<u32>(-4 - number)}; }

} // namespace

unsigned z80_get_reg(int number) {
    Z80Context& c = z80.ctx;
    if (is_pair(number)) return word(c.*pair_fields[number - Z80_PC]);
    switch (number) {
    case Z80_R: return visible_r(c);
    case Z80_I: return c.I;
    case Z80_IM: return c.IM;
    case Z80_IFF1: return c.IFF1;
    case Z80_IFF2: return c.IFF2;
    case Z80_HALT: return c.HALT;
    case Z80_NMI_STATE: return c.nmi_state;
    case Z80_IRQ_STATE: return c.irq_state;
    case Z80_DC0:
    case Z80_DC1:
    case Z80_DC2:
    case Z80_DC3: return c.int_state[number - Z80_DC0];
    case REG_PREVIOUSPC: return c.prev_pc & 0xFFFF;
    case REG_PC: return c.PC;
    case -3: return c.SP;
    default: break;
    }
    if (number <= -4) {
        const u64 address = stack_address(number);
        // 0xFFFE is the last address with room for both bytes. With SP at 0xFFFC, number -5 reads
        // 0xFFFE, and -6 gives 0x10000 and so 0.
        if (address > 0xFFFE) return 0;
        return read16(static_cast<u16>(address));
    }
    return 0;
}

void z80_set_reg(int number, unsigned value) {
    Z80Context& c = z80.ctx;
    if (is_pair(number)) {
        set_word(c.*pair_fields[number - Z80_PC], value);
        return;
    }
    const u8 byte = static_cast<u8>(value);
    switch (number) {
    // Bit 7 is stored apart because later counting in R may change it there; visible_r joins the
    // two again.
    case Z80_R: c.R = byte, c.R2 = byte & 0x80; return;
    case Z80_I: c.I = byte; return;
    case Z80_IM: c.IM = byte; return;
    case Z80_IFF1: c.IFF1 = byte; return;
    case Z80_IFF2: c.IFF2 = byte; return;
    case Z80_HALT: c.HALT = byte; return;
    // Both line states go through the line function instead of being stored, so setting them here
    // acts like a change on the line itself.
    case Z80_NMI_STATE: z80_set_irq_line(NMI_LINE_ID, static_cast<int>(value)); return;
    case Z80_IRQ_STATE: z80_set_irq_line(0, static_cast<int>(value)); return;
    case Z80_DC0:
    case Z80_DC1:
    case Z80_DC2:
    case Z80_DC3: c.int_state[number - Z80_DC0] = byte; return;
    case REG_PC: set_word(c.PC, value), check_opbase(); return;
    case -3: set_word(c.SP, value); return;
    default: break;
    }
    if (number <= -4) {
        const u64 address = stack_address(number);
        if (address <= 0xFFFE) write16(static_cast<u16>(address), value);
    }
}

namespace {

// Register numbers of the debugger's layout; 0xFF starts a new line and 0 ends the list.
constexpr u8 z80_reg_layout[] = {1,  2,  3,  4,  5,  6,    0xFF, 7,  8,  9,  10, 11, 12, 0xFF,
                                 13, 14, 15, 16, 17, 0xFF, 19,   20, 21, 22, 23, 24, 0};
// Five windows (x, y, width, height) in character cells.
constexpr u8 z80_win_layout[] = {27, 0, 53, 4, 0, 0, 26, 22, 27, 5, 53, 8, 27, 14, 53, 8, 0, 23, 80, 1};

CpuInfoTexts info_ring;

} // namespace

const char* z80_info(const void* context, int number) {
    const Z80Context& c = context ? *static_cast<const Z80Context*>(context) : z80.ctx;
    // A text slot is taken on each call, even for the fixed names, so an earlier result lasts only
    // until its slot comes round again.
    char* out = info_ring.take();
    constexpr std::size_t size = CpuInfoTexts::SIZE;
    static constexpr const char* pair_names[] = {
        "PC:", "SP:", "AF:", "BC:", "DE:", "HL:", "IX:", "IY:", "AF'", "BC'", "DE'", "HL'"};
    if (is_pair(number)) {
        std::snprintf(out, size, "%s%04X", pair_names[number - Z80_PC],
                      word(c.*pair_fields[number - Z80_PC]));
        return out;
    }
    switch (number) {
    case Z80_R: std::snprintf(out, size, "R:%02X", visible_r(c)); break;
    case Z80_I: std::snprintf(out, size, "I:%02X", c.I); break;
    case Z80_IM: std::snprintf(out, size, "IM:%X", c.IM); break;
    case Z80_IFF1: std::snprintf(out, size, "IFF1:%X", c.IFF1); break;
    case Z80_IFF2: std::snprintf(out, size, "IFF2:%X", c.IFF2); break;
    case Z80_HALT: std::snprintf(out, size, "HALT:%X", c.HALT); break;
    case Z80_NMI_STATE: std::snprintf(out, size, "NMI:%X", c.nmi_state); break;
    case Z80_IRQ_STATE: std::snprintf(out, size, "IRQ:%X", c.irq_state); break;
    case Z80_DC0:
    case Z80_DC1:
    case Z80_DC2:
    case Z80_DC3: {
        const int device = number - Z80_DC0;
        // A device text is written only for a device in the chain of the context being shown.
        if (c.irq_max > device) std::snprintf(out, size, "DC%d:%X", device, c.int_state[device]);
        break;
    }
    case CPU_INFO_FLAGS: {
        const u8 f = static_cast<u8>(c.AF);
        const char letters[] = "SZ5H3PNC";
        // The low byte of AF is F, shown from bit 7 down: 0x41 gives ".Z.....C".
        for (int i = 0; i < 8; i++) out[i] = (f & (0x80 >> i)) ? letters[i] : '.';
        out[8] = 0;
        break;
    }
    case CPU_INFO_NAME: return "Z80";
    case CPU_INFO_FAMILY: return "Zilog Z80";
    case CPU_INFO_VERSION: return "1.0";
    case CPU_INFO_FILE: return "src/cpu/z80/z80.cpp";
    case CPU_INFO_CREDITS: return "Z80 interpreter of the VORN project";
    case CPU_INFO_REG_LAYOUT: return reinterpret_cast<const char*>(z80_reg_layout);
    case CPU_INFO_WIN_LAYOUT: return reinterpret_cast<const char*>(z80_win_layout);
    default: break;
    }
    return out;
}

namespace {

// The byte that a disassembly shows, taken from the memory that backs the address without moving the
// fetch window or calling a handler; -1 where only a handler answers there.
int shown_byte(u16 address) {
    const OpcodeWindow& w = opcode_window();
    // Bytes inside the current window come straight from the opcode base, which is what execution
    // would fetch.
    if (fetch_in_window(address, 1)) return w.opcode_fetch_base[address];
    const MemorySelection& sel = memory_detail::bus.selection;
    // Without a read table for this CPU there is nothing to look the address up in.
    if (!sel.cells[0][0]) return -1;
    const u32 a = address & sel.address_mask[0];
    const u32 slot = memory_detail::lookup<mem8_a16>(sel.cells[0][0], a);
    if (slot >= HANDLER_BANK1 && slot <= HANDLER_BANK24) {
        const u8* base = bank_base()[slot];
        // A bank's base points to the start of its range, so the range's offset comes off first:
        // with offset 0x8000, address 0x8123 is byte 0x123. A bank with no base set gives -1.
        return base ? base[a - memory_detail::read_table<mem8_a16>()[slot].offset] : -1;
    }
    if (slot == HANDLER_RAM || slot == HANDLER_ROM || slot == HANDLER_RAMROM) {
        // Plain RAM and ROM have no bank pointer, so the active CPU's memory is searched for the
        // address.
        const u8* p = memory_find_base(activecpu(), a);
        return p ? *p : -1;
    }
    return -1;
}

} // namespace

unsigned z80_dasm(char* buffer, unsigned pc) {
    const int byte = shown_byte(static_cast<u16>(pc));
    if (byte < 0)
        std::snprintf(buffer, 8, "$??");
    else
        std::snprintf(buffer, 8, "$%02X", byte);
    return 1;
}

// One ordinary interrupt line is declared; the NMI has its own line number. icount points at the
// live counter that z80_burn also lowers, so an outside change to it takes effect on the running
// slice.
const CpuCoreEntry z80_core_entry = {
    .cpu_id = CPU_Z80,
    .init = z80_init,
    .reset = z80_reset,
    .exit = z80_exit,
    .execute = z80_execute,
    .burn = z80_burn,
    .get_context = z80_get_context,
    .set_context = z80_set_context,
    .get_cycle_table = z80_get_cycle_table,
    .set_cycle_table = z80_set_cycle_table,
    .get_reg = z80_get_reg,
    .set_reg = z80_set_reg,
    .set_irq_line = z80_set_irq_line,
    .set_irq_callback = z80_set_irq_callback,
    .info = z80_info,
    .dasm = z80_dasm,
    .irq_lines = 1,
    .default_irq_vector = 0xFF,
    .icount = &z80.icount,
    .clock_multiplier = 1.0,
    .default_irq_line = -1000,
    .databus_width = 8,
    .read_byte = read_byte<mem8_a16>,
    .write_byte = write_byte<mem8_a16>,
    .pc_base = 0,
    .set_op_base = set_opbase<mem8_a16>,
    .address_shift = 0,
    .address_bits = 16,
    .endianess = 0,
    .align_unit = 1,
    .max_inst_len = 4,
};
