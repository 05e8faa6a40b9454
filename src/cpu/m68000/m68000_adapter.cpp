// Row 2 of cpu_core_table: the 68000 interpreter joined to the CPU interface, with its state entries,
// register access, interrupt lines, information texts and the long and change-PC slot functions.
#include "cpu/m68000/m68000_adapter.h"

#include <cstdio>
#include <cstring>

#include "core/state.h"
#include "cpu/m68000/core000/m68000.h"

using namespace m68000;

namespace {

// Joins the 68000 core to the CPU interface by translating between register numbers and the core's
// split state. Reset fills the live slots record, builds the context from the vectors and stores a
// copy of the record in it; execute turns a cycle budget into a run and reports what was used. The
// status register lives in sr_high and flags and the active stack pointer in regs[15], so register
// access, texts and state saving join or split these. The interrupt functions change int_level,
// and raising a level enters the core at once.
const M68kMemorySlots slot_template = {
    0,
    read_byte<mem16be_a24>,
    read_word<mem16be_a24>,
    m68000_bus_read32,
    write_byte<mem16be_a24>,
    write_word<mem16be_a24>,
    m68000_bus_write32,
    m68000_bus_change_pc,
    read_byte<mem16be_a24>,
    read_word<mem16be_a24>,
    m68000_bus_read32,
    read_word<mem16be_a24>,
    m68000_bus_read32,
};

// -1 ends a row and 0 ends the list, so no register shown here may have number 0.
constexpr signed char register_layout[] = {M68K_PC,     M68K_ISP,    -1, M68K_SR,     M68K_USP,    -1,
                                           M68K_D0 + 0, M68K_A0 + 0, -1, M68K_D0 + 1, M68K_A0 + 1, -1,
                                           M68K_D0 + 2, M68K_A0 + 2, -1, M68K_D0 + 3, M68K_A0 + 3, -1,
                                           M68K_D0 + 4, M68K_A0 + 4, -1, M68K_D0 + 5, M68K_A0 + 5, -1,
                                           M68K_D0 + 6, M68K_A0 + 6, -1, M68K_D0 + 7, M68K_A0 + 7, 0};
// Five windows, each as x, y, width and height in character cells.
constexpr u8 window_layout[] = {48, 0, 32, 13, 0, 0, 47, 13, 0, 14, 47, 8, 48, 14, 32, 8, 0, 23, 80, 1};

CpuInfoTexts info_texts;

// The supervisor and user stack pointers as stored, or A7 while their mode is current.
u32 isp_of(const M68000Context& c) { return (c.sr_high & SR_S) ? c.regs[15] : c.isp; }
// In supervisor mode A7 holds the supervisor stack, so the user pointer is the stored one.
u32 usp_of(const M68000Context& c) { return (c.sr_high & SR_S) ? c.usp : c.regs[15]; }
// sr_high 0x27 with condition codes 0x04 gives 0x2704.
u32 sr_of(const M68000Context& c) { return (c.sr_high << 8) | m68k::ccr_bits(c.flags); }

// Level 7 passes whatever the mask, and a lower level must exceed it: with mask 3, level 3 waits
// and level 4 is taken. Level 0 means nothing is pending.
bool takeable_level_pending() {
    const u32 level = cpu.int_level & 7;
    return level && (level == 7 || level > (cpu.sr_high & 7));
}

// Enters the core with the count at -1, a slice already spent, then puts the old count back, so a
// line change during a slice leaves that slice's remaining cycles unchanged.
void run_for_interrupt() {
    const int saved = m68k_icount;
    m68k_icount = -1;
    m68000_run();
    m68k_icount = saved;
}

// State entries are plain variables, so values kept in another form are written out first: the
// stopped bit of int_level and the split status register.
void m68000_pre_save() {
    core.stopped_flag = (cpu.int_level & INT_STOPPED) ? 1 : 0;
    cpu.sr = static_cast<u16>(get_sr());
}

// Splits the loaded sr again into sr_high and flags. The stopped state returns through INT_LEVEL,
// which holds that bit itself; stopped_flag is not read here.
void m68000_post_load() {
    cpu.sr_high = cpu.sr >> 8;
    m68k::set_ccr_bits(cpu.flags, cpu.sr);
    cpu.int_level &= INT_STOPPED | 7;
    cpu.pc &= ADDRESS_MASK;
    cpu.halted = cpu.halted ? 1 : 0;
}

} // namespace

M68kMemorySlots& m68000_memory_slots() { return slots; }

u32 m68000_bus_read32(u32 address) { return bus_read32(address); }

void m68000_bus_write32(u32 address, u32 value) { bus_write32(address, value); }

void m68000_bus_change_pc(u32 pc) {
    // The mask comes first so that the window test and the new base see the same bus address. The
    // base stays while a whole opcode word at pc lies in the current window.
    pc &= ADDRESS_MASK;
    if (!fetch_in_window(pc, 2)) set_opbase<mem16be_a24>(pc);
}

void m68000_register_state(const char* module) {
    const int n = activecpu() < 0 ? 0 : activecpu();
    state_register(module, n, "D", &cpu.regs[0], 8);
    state_register(module, n, "A", &cpu.regs[8], 8);
    state_register(module, n, "PPC", &cpu.ppc, 1);
    state_register(module, n, "PC", &cpu.pc, 1);
    state_register(module, n, "USP", &cpu.usp, 1);
    state_register(module, n, "ISP", &cpu.isp, 1);
    // Names without a field in this core share one dummy word, so the state still has an entry for
    // them.
    state_register(module, n, "MSP", &core.state_dummy, 1);
    state_register(module, n, "VBR", &cpu.vbr, 1);
    state_register(module, n, "SFC", &cpu.sfc, 1);
    state_register(module, n, "DFC", &cpu.dfc, 1);
    state_register(module, n, "CACR", &core.state_dummy, 1);
    state_register(module, n, "CAAR", &core.state_dummy, 1);
    state_register(module, n, "SR", &cpu.sr, 1);
    state_register(module, n, "INT_LEVEL", &cpu.int_level, 1);
    state_register(module, n, "INT_CYCLES", reinterpret_cast<u32*>(&m68k_icount), 1);
    state_register_int(module, n, "STOPPED", &core.stopped_flag);
    state_register_int(module, n, "HALTED", &cpu.halted);
    state_register(module, n, "PREF_ADDR", &core.state_dummy, 1);
    state_register(module, n, "PREF_DATA", &core.state_dummy, 1);
    state_register_presave(m68000_pre_save);
    state_register_postload(m68000_post_load);
}

void m68000_init() {
    slots = slot_template;
    m68000_register_state("m68000");
}

void m68000_reset(void* argument) {
    // Refills the record when its byte reader is not this bus's or change_pc is empty. Otherwise
    // slots replaced singly, such as read16, stay across a reset.
    if (slots.read8 != slot_template.read8 || !slots.change_pc) slots = slot_template;
    if (argument) {
        const auto* readers = static_cast<const M68kPcRelativeReaders*>(argument);
        slots.read8_pc = readers->read8_pc;
        slots.read16_pc = readers->read16_pc;
        slots.read32_pc = readers->read32_pc;
        slots.read16_spare = readers->read16_spare;
        slots.read32_spare = readers->read32_spare;
    }
    // This also drops the interrupt and RESET callbacks, so they must be installed after a reset,
    // not before.
    cpu = M68000Context{};
    // Supervisor mode with mask 7: until the mask is lowered, takeable_level_pending accepts
    // nothing below level 7.
    cpu.sr_high = SR_S | 7;
    const u32 vectors = slots.reset_vector_address & ADDRESS_MASK;
    // The first long is the stack pointer and the second the PC, high word first: 0x00FF and
    // 0x8000 make 0x00FF8000.
    sp() = cpu.isp = (u32{fetch16(vectors)} << 16) | fetch16(vectors + 2);
    cpu.pc = ((u32{fetch16(vectors + 4)} << 16) | fetch16(vectors + 6)) & ADDRESS_MASK;
    if (!core.jump_table_built) {
        m68000_build_jump_table();
        core.jump_table_built = true;
    }
    // m68000_set_context later puts this copy back into the live record.
    cpu.slots = slots;
}

void m68000_exit() {}

int m68000_execute(int cycles) {
    // A halted CPU, or a stopped one with no level to wake it, uses up the whole budget without
    // entering the core.
    if (cpu.halted || ((cpu.int_level & INT_STOPPED) && !takeable_level_pending())) return cycles;
    m68k_icount = cycles;
    m68000_run();
    // A run may pass its budget: with 100 cycles given and -6 left, 106 are reported.
    return cycles - m68k_icount;
}

unsigned m68000_get_context(void* destination) {
    // A null destination just asks for the size.
    if (destination) std::memcpy(destination, &cpu, sizeof cpu);
    return sizeof cpu;
}

void m68000_set_context(const void* source) {
    if (!source) return;
    std::memcpy(&cpu, source, sizeof cpu);
    slots = cpu.slots;
}

unsigned m68000_get_reg(int number) {
    switch (number) {
    case REG_PC:
    case M68K_PC: return cpu.pc & ADDRESS_MASK;
    case REG_PREVIOUSPC: return cpu.ppc;
    case M68K_SP:
    case M68K_ISP: return isp_of(cpu);
    case M68K_USP: return usp_of(cpu);
    case M68K_SR: return sr_of(cpu);
    case M68K_VBR: return cpu.vbr;
    case M68K_SFC: return cpu.sfc;
    case M68K_DFC: return cpu.dfc;
    default: break;
    }
    // The numbers follow the order of regs without a gap, so A0 is 22 - 14 = 8.
    if (number >= M68K_D0 && number <= M68K_A7) return cpu.regs[number - M68K_D0];
    if (number <= -4) {
        // -4 is the long at the top of the supervisor stack, even in user mode, and -6 lies 8
        // bytes above it. Past 0xFFFFFC a long does not fit in 24 address bits and reads as 0.
        const u32 address = isp_of(cpu) + 4 * static_cast<u32>(-4 - number);
        return address <= 0xFFFFFC ? slots.read32(address) : 0;
    }
    return 0;
}

void m68000_set_reg(int number, unsigned value) {
    switch (number) {
    case REG_PC:
    case M68K_PC: cpu.pc = value & ADDRESS_MASK; return;
    case M68K_SP:
    // The value goes where the pointer currently lives: A7 while its mode is active, else the
    // stored field.
    case M68K_ISP: (supervisor() ? sp() : cpu.isp) = value; return;
    case M68K_USP: (supervisor() ? cpu.usp : sp()) = value; return;
    case M68K_SR: set_sr(value); return;
    case M68K_VBR: cpu.vbr = value; return;
    case M68K_SFC: cpu.sfc = value; return;
    case M68K_DFC: cpu.dfc = value; return;
    default: break;
    }
    if (number >= M68K_D0 && number <= M68K_A7) {
        cpu.regs[number - M68K_D0] = value;
    } else if (number <= -4) {
        const u32 address = isp_of(cpu) + 4 * static_cast<u32>(-4 - number);
        if (address <= 0xFFFFFC) slots.write32(address, value);
    }
}

// A line change touches only the pending level; the stopped state ends when an interrupt is taken.
void m68000_set_irq_line(int line, int state) {
    if (line == NMI_LINE_ID) line = 7;
    if (line < 0 || line > 7) return;
    if (!state) {
        // There is one pending level, not one per line: clearing any valid line empties it, and a
        // newly set line replaces even a higher level.
        cpu.int_level &= ~7u;
        return;
    }
    cpu.int_level = (cpu.int_level & ~7u) | static_cast<u32>(line);
    run_for_interrupt();
}

void m68000_set_irq_callback(irq_ack_callback callback) { cpu.irq_callback = callback; }

void m68000_raise_irq(int level) {
    // A bare level is wrapped into 0 to 7, so 9 becomes 1.
    cpu.int_level = (cpu.int_level & ~7u) | (static_cast<u32>(level) & 7);
    run_for_interrupt();
}

void m68000_clear_irq() { cpu.int_level &= ~7u; }

void m68000_set_reset_callback(void (*callback)()) { cpu.reset_callback = callback; }

const char* m68000_info(const void* context, int number) {
    const M68000Context& c = context ? *static_cast<const M68000Context*>(context) : cpu;
    char* text = info_texts.take();
    constexpr size_t n = CpuInfoTexts::SIZE;
    switch (number) {
    case M68K_PC: std::snprintf(text, n, "PC:%06X", c.pc & ADDRESS_MASK); return text;
    case M68K_ISP: std::snprintf(text, n, "ISP:%08X", isp_of(c)); return text;
    case M68K_USP: std::snprintf(text, n, "USP:%08X", usp_of(c)); return text;
    case M68K_SR: std::snprintf(text, n, "SR:%08X", sr_of(c)); return text;
    case M68K_VBR: std::snprintf(text, n, "VBR:%08X", c.vbr); return text;
    case M68K_SFC: std::snprintf(text, n, "SFC:%08X", c.sfc); return text;
    case M68K_DFC: std::snprintf(text, n, "DFC:%08X", c.dfc); return text;
    case CPU_INFO_FLAGS: {
        static constexpr char letters[] = "T?S??III???XNZVC";
        const u32 sr = sr_of(c);
        // Bit 15 comes first and a clear bit shows as a dot: 0x2700 gives "..S..III........".
        for (int i = 0; i < 16; ++i) text[i] = (sr >> (15 - i)) & 1 ? letters[i] : '.';
        text[16] = 0;
        return text;
    }
    case CPU_INFO_NAME: return "68000";
    case CPU_INFO_FAMILY: return "Motorola 68K";
    case CPU_INFO_VERSION: return "1.0";
    case CPU_INFO_FILE: return "src/cpu/m68000/m68000_adapter";
    case CPU_INFO_CREDITS: return "68000 interpreter of the VORN project";
    case CPU_INFO_REG_LAYOUT: return reinterpret_cast<const char*>(register_layout);
    case CPU_INFO_WIN_LAYOUT: return reinterpret_cast<const char*>(window_layout);
    default: break;
    }
    if (number >= M68K_D0 && number < M68K_A0)
        std::snprintf(text, n, "D%d:%08X", number - M68K_D0, c.regs[number - M68K_D0]);
    else if (number >= M68K_A0 && number <= M68K_A7)
        std::snprintf(text, n, "A%d:%08X", number - M68K_A0, c.regs[number - M68K_D0]);
    return text;
}

unsigned m68000_dasm(char* buffer, unsigned pc) {
    // The opcode base must cover pc before fetch16 reads there, so this call can move the window
    // that execution uses.
    slots.change_pc(pc & ADDRESS_MASK);
    std::snprintf(buffer, 8, "$%04X", fetch16(pc & ~1u));
    return 2;
}

// The values are matched to fields by position. The empty ones are burn and the two cycle table
// functions, so callers must test these before a call.
const CpuCoreEntry m68000_core_entry = {
    CPU_M68000,
    m68000_init,
    m68000_reset,
    m68000_exit,
    m68000_execute,
    nullptr,
    m68000_get_context,
    m68000_set_context,
    nullptr,
    nullptr,
    m68000_get_reg,
    m68000_set_reg,
    m68000_set_irq_line,
    m68000_set_irq_callback,
    m68000_info,
    m68000_dasm,
    8,
    -1,
    &m68k_icount,
    1.0,
    -1,
    16,
    read_byte<mem16be_a24>,
    write_byte<mem16be_a24>,
    0,
    set_opbase<mem16be_a24>,
    0,
    24,
    1,
    2,
    10,
};
