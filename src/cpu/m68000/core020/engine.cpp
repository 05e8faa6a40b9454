// The 68020 engine: CPU types, reset, the run loop, interrupts and exception entry, the indexed modes, the
// register interface and the save-state hooks.
#include "cpu/m68000/core020/engine.h"

#include <cstring>

#include "core/state.h"
#include "cpu/m68000/core020/opcode_rows.h"

namespace m68020 {

namespace {

// Exception cycles by vector for the 68000, the 68010 and the 020s.
constexpr std::array<std::array<u8, 256>, 3> m68k_exception_cycles = [] {
    // The spans run from 0 to 255 with no gap, so each vector gets its cost once. The first index
    // is the column that TypeSetting::table picks: vector 32 costs 34 on the 68000, 38 on the
    // 68010 and 20 on the 020s.
    std::array<std::array<u8, 256>, 3> t{};
    struct Span {
        int first, last;
        u8 c[3];
    };
    constexpr Span spans[] = {{0, 1, {4, 4, 4}},      {2, 3, {50, 126, 50}},  {4, 4, {34, 38, 20}},
                              {5, 5, {38, 44, 38}},   {6, 6, {40, 44, 40}},   {7, 7, {34, 34, 20}},
                              {8, 8, {34, 38, 34}},   {9, 9, {34, 38, 25}},   {10, 11, {4, 4, 20}},
                              {12, 14, {4, 4, 4}},    {15, 15, {44, 44, 30}}, {16, 23, {4, 4, 4}},
                              {24, 31, {44, 46, 30}}, {32, 47, {34, 38, 20}}, {48, 255, {4, 4, 4}}};
    for (const Span& s : spans)
        for (int v = s.first; v <= s.last; ++v)
            for (int k = 0; k < 3; ++k) t[k][v] = s.c[k];
    return t;
}();

// One row for each CPU type. The signed cycle fields correct the cost in the opcode's record: an
// untaken Bcc.B is listed at 8 cycles for the 68000, and bcc_b of -2 brings it to 6.
struct TypeSetting {
    u32 cpu_type, address_mask, sr_mask;
    int table;
    s32 bcc_b, bcc_w, dbcc_loop, dbcc_expired;
    u32 movem_word, movem_long, shift_count;
    s32 reset, scc_true;
};
// The rows must stay in the order of the type numbers 1 to 4, since m68k_core_set_type indexes
// them with type - 1. The two 020 rows share cycle table 2 and differ only in the type and the
// address mask.
constexpr TypeSetting type_settings[4] = {
    {TYPE_68000, 0x00FFFFFF, 0xA71F, 0, -2, 2, -2, 2, 2, 3, 1, 132, 2},
    {TYPE_68010, 0x00FFFFFF, 0xA71F, 1, -4, 0, 0, 6, 2, 3, 1, 130, 0},
    {TYPE_68EC020, 0x00FFFFFF, 0xF71F, 2, -2, 0, 0, 4, 2, 2, 0, 518, 0},
    {TYPE_68020, 0xFFFFFFFF, 0xF71F, 2, -2, 0, 0, 4, 2, 2, 0, 518, 0},
};

// Answers -1, which take_interrupt turns into the autovector of the level. It also drops the
// request, so the same interrupt is not taken again once the handler's RTE lowers the mask.
int m68k_core_default_irq_callback(int) {
    cpu.int_level = 0;
    return -1;
}
void m68k_core_default_callback2(void*) {}
void m68k_core_default_reset_callback() {}
void m68k_core_default_callback4(int) {}
void m68k_core_default_callback5(int) {}
void m68k_core_default_callback6() {}

// Supervisor state on the interrupt stack, or the master stack when M is set; M and the mask stay.
void m68k_exception_enter() {
    // Callers must read SR before this point: the trace bits are gone from here on, and the
    // stacked SR has to bring them back.
    cpu.flag_t1 = cpu.flag_t0 = 0;
    // S is held as 4 and M as 2, which matches the numbering of the stack slots: 0 user, 4
    // interrupt, 6 master.
    set_s_m(4, cpu.flag_m);
}

// The 68000's short frame, and format 0 with the vector on every later type.
void m68k_frame_format0(u32 vector, u32 pc, u32 sr) {
    // The pushes go down in memory, so the vector word comes first and SR ends at the lowest
    // address. Vector 32 gives 0x0080, whose top four bits are the format number 0.
    if (cpu.cpu_type != TYPE_68000) m68k_push<Size::w>(vector * 4);
    m68k_push<Size::l>(pc);
    m68k_push<Size::w>(sr);
}

// Format 2 keeps the address of the instruction that raised the exception; only the 020s have it.
void m68k_frame_format2(u32 vector, u32 instruction, u32 pc, u32 sr) {
    if (cpu.cpu_type & (TYPE_68000 | TYPE_68010)) return m68k_frame_format0(vector, pc, sr);
    m68k_push<Size::l>(instruction);
    // The top four bits give the format: CHK, vector 6, pushes 0x2018. The whole frame is 12
    // bytes, with SR at offset 0, PC at 2, this word at 6 and the instruction address at 8.
    m68k_push<Size::w>(0x2000 | (vector * 4));
    m68k_push<Size::l>(pc);
    m68k_push<Size::w>(sr);
}

// The vector table entry is taken as it stands, even 0.
void m68k_jump_vector(u32 vector) { m68k_jump(m68k_read<Size::l>(cpu.vbr + 4 * vector)); }

void take_interrupt(u32 level) {
    // An interrupt ends a STOP but not a halt: with HALTED still set the function leaves before
    // the acknowledge, and the level stays pending.
    cpu.stop_state &= ~STOPPED;
    if (cpu.stop_state) return;
    const int code = cpu.irq_ack_callback(static_cast<int>(level));
    u32 vector;
    // The callback's answer picks the vector: -1 the autovector of the level, -2 the spurious
    // interrupt, 0 to 255 that vector itself. Any other answer returns before the stack or the
    // mask is touched.
    if (code == -1)
        vector = VECTOR_SPURIOUS + level;
    else if (code == -2)
        vector = VECTOR_SPURIOUS;
    else if (code >= 0 && code <= 255)
        vector = static_cast<u32>(code);
    else
        return;
    // SR is taken before the entry clears the trace bits and before the mask rises, so the frame
    // holds the interrupted state.
    const u32 sr = m68k_sr_value();
    m68k_exception_enter();
    // Level and mask both sit in bits 8 to 10, as in SR: level 4 sets 0x400, which then holds off
    // further requests of level 4 and below.
    cpu.int_mask = level << 8;
    u32 target = m68k_read<Size::l>(cpu.vbr + 4 * vector);
    // An empty entry falls back to the uninitialised-interrupt vector for the jump alone; the
    // frame and the cycle cost keep the original vector.
    if (target == 0) target = m68k_read<Size::l>(cpu.vbr + 4 * VECTOR_UNINITIALISED);
    m68k_frame_format0(vector, cpu.pc, sr);
    if (cpu.flag_m && is_020()) {
        // The throwaway frame (format 1) on the interrupt stack points the handler's RTE back at the
        // master stack.
        set_s_m(cpu.flag_s, 0);
        // The full frame already went to the master stack. This second one stores SR with S forced
        // on and M still set, so the RTE that drops it stays in supervisor state and goes on with
        // the frame on the master stack.
        m68k_push<Size::w>(0x1000 | (vector * 4));
        m68k_push<Size::l>(cpu.pc);
        m68k_push<Size::w>(sr | 0x2000);
    }
    m68k_jump(target);
    // An interrupt can arrive between slices, so its cost is kept apart from m68k_icount;
    // m68k_core_execute settles it at the start and the end of a slice.
    cpu.int_cycles += cpu.exception_cycle_table[vector];
}

} // namespace

// Extra cycles of the full extension word, indexed by its low six bits: bits 4 and 5 give the base
// displacement size, bits 0 and 1 the outer displacement. For 0x22, a word displacement with a
// word outer one, i is 2 and the cost is word_first[2], 9. Entries 0 to 15 stay 0.
const std::array<u8, 64> m68k_index_cycles = [] {
    std::array<u8, 64> t{};
    constexpr u8 null_bd[4] = {0, 5, 7, 7}, word_first[4] = {2, 7, 9, 9}, word_rest[4] = {0, 7, 9, 9},
                 long_first[4] = {6, 11, 13, 13}, long_rest[4] = {0, 11, 13, 13};
    for (int i = 0; i < 16; ++i) {
        t[16 + i] = null_bd[i & 3];
        t[32 + i] = (i < 4 ? word_first : word_rest)[i & 3];
        t[48 + i] = (i < 4 ? long_first : long_rest)[i & 3];
    }
    return t;
}();

u16 opcode_word_outside(u32 address) {
    // The window is moved first, and only an address that still lies outside it goes through the
    // read handler.
    slots.change_pc(address);
    if (fetch_in_window(address, 2))
        return load_unaligned<u16>(opcode_window().opcode_fetch_base + (address ^ 2));
    return slots.read16(address);
}

u32 m68k_ea_index(u32 base) {
    const u32 ext = m68k_next_word();
    // The top four bits number D0-D7 and A0-A7 in one run, just as regs holds them. With bit 11
    // clear only the low word counts, sign-extended: 0x0001FFFE becomes -2.
    u32 xn = cpu.regs[ext >> 12];
    if (!(ext & 0x800)) xn = static_cast<u32>(static_cast<s16>(xn));
    // The 68000 and 68010 know only the brief form, so scale and bit 8 are ignored for them.
    if (cpu.cpu_type & (TYPE_68000 | TYPE_68010)) return base + xn + static_cast<u32>(static_cast<s8>(ext));
    const u32 scale = (ext >> 9) & 3;
    if (!(ext & 0x100)) {
        if (is_020()) xn <<= scale;
        return base + xn + static_cast<u32>(static_cast<s8>(ext));
    }
    charge(m68k_index_cycles[ext & 0x3F]);
    // Bit 7 leaves out the base and bit 6 the index. The displacements below must be fetched base
    // first, then outer, because each fetch advances the PC through the instruction.
    if (ext & 0x80) base = 0;
    xn = (ext & 0x40) ? 0 : xn << scale;
    u32 bd = 0;
    if ((ext & 0x30) == 0x30)
        bd = m68k_next_long();
    else if ((ext & 0x30) == 0x20)
        bd = read_disp16();
    if ((ext & 7) == 0) return base + bd + xn;
    u32 od = 0;
    if ((ext & 3) == 2)
        od = read_disp16();
    else if ((ext & 3) == 3)
        od = m68k_next_long();
    // Bit 2 adds the index after the memory read, otherwise it goes in before. With base 0x1000,
    // displacement 0x10, index 8 and outer displacement 4, the first form reads the long at 0x1010
    // and adds 12, the second reads the one at 0x1018 and adds 4.
    if (ext & 4) return m68k_read<Size::l>(base + bd) + xn + od;
    return m68k_read<Size::l>(base + bd + xn) + od;
}

// The caller chooses return_pc: cpu.ppc for an error, so that the frame points at the failing
// instruction, and cpu.pc for a trap, so that RTE goes on after it. Only Kind::trap asks for the
// longer format 2 frame.
void m68k_take_exception(u32 vector, Kind kind, u32 return_pc) {
    const u32 sr = m68k_sr_value();
    m68k_exception_enter();
    if (kind == Kind::trap)
        m68k_frame_format2(vector, cpu.ppc, return_pc, sr);
    else
        m68k_frame_format0(vector, return_pc, sr);
    m68k_jump_vector(vector);
    charge(cpu.exception_cycle_table[vector]);
    // An error stands in for the instruction, which then costs the exception's cycles alone.
    if (kind == Kind::error) charge(-cpu.cycle_table[cpu.ir]);
}

void m68k_exception_illegal() { m68k_take_exception(VECTOR_ILLEGAL, Kind::error, cpu.ppc); }
void m68k_exception_privilege() { m68k_take_exception(VECTOR_PRIVILEGE, Kind::error, cpu.ppc); }

void m68k_service_irq() {
    // A level equal to the mask is held off, so level 7 under mask 7 gets through only by the edge
    // test in m68k_core_set_irq_level.
    if (cpu.int_level <= cpu.int_mask) return;
    take_interrupt(cpu.int_level >> 8);
}

// ---- the engine's interface ----

void m68k_core_init() {
    if (!engine.tables_built) {
        m68k_build_dispatch();
        engine.tables_built = true;
    }
    // A new CPU: no interrupt level, exception cycles or stop kept from the one the record held before.
    cpu = M68kContext{};
    // The new record has also lost its type and cycle table pointers, so m68k_core_set_type must
    // follow before anything runs. The callbacks are refilled because take_interrupt calls its
    // hook without a null test.
    cpu.irq_ack_callback = m68k_core_default_irq_callback;
    cpu.spare_hook2 = m68k_core_default_callback2;
    cpu.reset_callback = m68k_core_default_reset_callback;
    cpu.spare_hook4 = m68k_core_default_callback4;
    cpu.spare_hook5 = m68k_core_default_callback5;
    cpu.spare_hook6 = m68k_core_default_callback6;
}

int m68k_core_set_type(int type) {
    // A number outside 1 to 4 is handed back and changes nothing.
    if (type < 1 || type > 4) return type;
    const TypeSetting& t = type_settings[type - 1];
    cpu.cpu_type = t.cpu_type;
    cpu.address_mask = t.address_mask;
    cpu.sr_mask = t.sr_mask;
    cpu.cycle_table = engine.cycle_tables[t.table].data();
    cpu.exception_cycle_table = m68k_exception_cycles[t.table].data();
    cpu.bcc_b_untaken_cycles = t.bcc_b;
    cpu.bcc_w_untaken_cycles = t.bcc_w;
    cpu.dbcc_loop_cycles = t.dbcc_loop;
    cpu.dbcc_expired_cycles = t.dbcc_expired;
    cpu.movem_word_shift = t.movem_word;
    cpu.movem_long_shift = t.movem_long;
    cpu.shift_count_shift = t.shift_count;
    cpu.reset_cycles = t.reset;
    cpu.scc_true_cycles = t.scc_true;
    return type;
}

void m68k_core_reset() {
    cpu.stop_state = 0;
    cpu.flag_t1 = cpu.flag_t0 = 0;
    cpu.int_mask = 0x700;
    cpu.vbr = 0;
    // The live stack pointer is put away while S and M still name its slot; after the flags change
    // it would land in the wrong one.
    cpu.sp_slots[sp_slot()] = sp();
    sp() = cpu.sp_slots[4];
    m68k_icount = 0;
    cpu.flag_s = 4;
    cpu.flag_m = 0;
    // Any address but 0 will do: it must differ from the PC set below, or the first fetch would
    // take stale prefetch data.
    cpu.pref_addr = 0x1000;
    cpu.pc = 0;
    change_pc(0);
    // The initial stack pointer and then the PC are read as instruction words from address 0, so
    // the window has to be moved there first and to the real start afterwards.
    sp() = m68k_next_long();
    cpu.pc = m68k_next_long();
    change_pc(cpu.pc);
}

int m68k_core_execute(int cycles) {
    // A stopped or halted CPU uses up the whole slice without running, and cycles owed for
    // exceptions are dropped.
    if (cpu.stop_state) {
        m68k_icount = 0;
        cpu.int_cycles = 0;
        return cycles;
    }
    engine.slice_cycles = cycles;
    m68k_icount = cycles - static_cast<int>(cpu.int_cycles);
    cpu.int_cycles = 0;
    const Handler* table = engine.dispatch_table.data();
    // At least one instruction runs, even when the owed interrupt cycles have already used up the
    // slice.
    do {
        cpu.ppc = cpu.pc;
        // The prefetch holds one aligned long. At PC 0x1006 it must be the long at 0x1004, and the
        // opcode is its low half.
        if ((cpu.pc & ~3u) != cpu.pref_addr) refill(cpu.pc & ~3u);
        cpu.ir = (cpu.pc & 2) ? cpu.pref_data & 0xFFFF : cpu.pref_data >> 16;
        cpu.pc += 2;
        table[cpu.ir]();
        // Looked up after the handler has run, so a handler must leave cpu.ir as it found it.
        m68k_icount -= cpu.cycle_table[cpu.ir];
    } while (m68k_icount > 0);
    cpu.ppc = cpu.pc;
    m68k_icount -= static_cast<int>(cpu.int_cycles);
    cpu.int_cycles = 0;
    // The last instruction may overrun: a slice of 100 that ends with -4 left returns 104.
    return engine.slice_cycles - m68k_icount;
}

void m68k_core_set_irq_level(int level) {
    const u32 old = cpu.int_level;
    cpu.int_level = static_cast<u32>(level) << 8;
    // Level 7 cannot be masked, but it is forced only on the change to 7; while the line stays
    // there, the normal comparison with the mask applies.
    if (old != 0x700 && cpu.int_level == 0x700)
        take_interrupt(7);
    else
        m68k_service_irq();
}

unsigned m68k_core_get_reg(const M68kContext* context, int index) {
    const M68kContext& c = context ? *context : cpu;
    // The active stack pointer lives in regs[15] and its slot may be out of date, so the cases
    // below take the slot only for the stacks not in use.
    const bool user = !c.flag_s, master = c.flag_s && c.flag_m;
    switch (index) {
    case 16: return c.pc;
    case 17:
        return c.flag_t1 | c.flag_t0 | (c.flag_s << 11) | (c.flag_m << 11) | c.int_mask | [&] {
            // Built from c, because the context may not be the running CPU. X and C are kept in
            // bit 8, N and V in bit 7, and Z is inverted: flag_not_z of 0 gives 4.
            return (((c.flag_x & 0x100) | (c.flag_n & 0x80)) >> 4) | (c.flag_not_z ? 0 : 4) |
                   ((c.flag_v & 0x80) >> 6) | ((c.flag_c & 0x100) >> 8);
        }();
    case 18: return c.regs[15];
    case 19: return user ? c.regs[15] : c.sp_slots[0];
    case 20: return (c.flag_s && !c.flag_m) ? c.regs[15] : c.sp_slots[4];
    case 21: return master ? c.regs[15] : c.sp_slots[6];
    case 22: return c.sfc;
    case 23: return c.dfc;
    case 24: return c.vbr;
    case 25: return c.cacr;
    case 26: return c.caar;
    case 27: return c.pref_addr;
    case 28: return c.pref_data;
    case 29: return c.ppc;
    case 30: return c.ir;
    case 31:
        switch (c.cpu_type) {
        case TYPE_68000: return 1;
        case TYPE_68010: return 2;
        case TYPE_68EC020: return 3;
        case TYPE_68020: return 4;
        default: return 0;
        }
    default: break;
    }
    if (index >= 0 && index < 16) return c.regs[index];
    return 0;
}

void m68k_core_set_reg(int index, unsigned value) {
    switch (index) {
    case 16: m68k_jump(value); return;
    case 17: m68k_set_sr(value); return;
    case 18: sp() = value; return;
    case 19: (cpu.flag_s ? cpu.sp_slots[0] : sp()) = value; return;
    case 20: ((cpu.flag_s && !cpu.flag_m) ? sp() : cpu.sp_slots[4]) = value; return;
    case 21: ((cpu.flag_s && cpu.flag_m) ? sp() : cpu.sp_slots[6]) = value; return;
    case 22: cpu.sfc = value & 7; return;
    case 23: cpu.dfc = value & 7; return;
    case 24: cpu.vbr = value; return;
    case 25: cpu.cacr = value; return;
    case 26: cpu.caar = value; return;
    case 29: cpu.ppc = value; return;
    case 30: cpu.ir = value & 0xFFFF; return;
    case 31: m68k_core_set_type(static_cast<int>(value)); return;
    // Indices 27 and 28, the prefetch pair, can be read but not set; they end here and the range
    // test below drops them.
    default: break;
    }
    if (index >= 0 && index < 16) cpu.regs[index] = value;
}

unsigned m68k_core_get_context(void* destination) {
    // With a null destination only the size comes back. The copy holds callback and table
    // pointers, so it means something only inside the running process.
    if (destination) std::memcpy(destination, &cpu, sizeof cpu);
    return sizeof cpu;
}
void m68k_core_set_context(const void* source) {
    if (source) std::memcpy(&cpu, source, sizeof cpu);
}

void m68k_core_pre_save() {
    // The state stores SR and the two stop bits from these engine fields, not from the split
    // flags, so they must be filled before each save.
    engine.saved_sr = static_cast<u16>(m68k_sr_value());
    engine.saved_stopped = cpu.stop_state & STOPPED;
    engine.saved_halted = (cpu.stop_state >> 1) & 1;
}

void m68k_core_post_load() {
    // The mask drops bits the current type lacks, such as M and T0 on the 68000, so the type has
    // to be set before a state is loaded.
    const u32 v = engine.saved_sr & cpu.sr_mask;
    cpu.flag_t1 = v & 0x8000;
    cpu.flag_t0 = v & 0x4000;
    cpu.int_mask = v & 0x700;
    m68k_set_ccr(v);
    // S and M are written directly, with no exchange of stack pointers: A7 and the three slots
    // come back just as they were saved, and a swap would mix them up.
    cpu.flag_s = (v >> 11) & 4;
    cpu.flag_m = (v >> 11) & 2;
    // Both stop bits come back, and only a level 0-7 can have been stored.
    cpu.stop_state = (engine.saved_stopped ? STOPPED : 0) | (engine.saved_halted ? HALTED : 0);
    cpu.int_level &= 0x700;
    change_pc(cpu.pc);
}

void m68k_core_register_state(const char* module) {
    // With no active CPU the state is registered under number 0.
    const int n = activecpu() < 0 ? 0 : activecpu();
    state_register(module, n, "D", &cpu.regs[0], 8);
    state_register(module, n, "A", &cpu.regs[8], 8);
    state_register(module, n, "PPC", &cpu.ppc, 1);
    state_register(module, n, "PC", &cpu.pc, 1);
    state_register(module, n, "USP", &cpu.sp_slots[0], 1);
    state_register(module, n, "ISP", &cpu.sp_slots[4], 1);
    state_register(module, n, "MSP", &cpu.sp_slots[6], 1);
    state_register(module, n, "VBR", &cpu.vbr, 1);
    state_register(module, n, "SFC", &cpu.sfc, 1);
    state_register(module, n, "DFC", &cpu.dfc, 1);
    state_register(module, n, "CACR", &cpu.cacr, 1);
    state_register(module, n, "CAAR", &cpu.caar, 1);
    state_register(module, n, "SR", &engine.saved_sr, 1);
    state_register(module, n, "INT_LEVEL", &cpu.int_level, 1);
    state_register(module, n, "INT_CYCLES", &cpu.int_cycles, 1);
    state_register_int(module, n, "STOPPED", &engine.saved_stopped);
    state_register_int(module, n, "HALTED", &engine.saved_halted);
    state_register(module, n, "PREF_ADDR", &cpu.pref_addr, 1);
    state_register(module, n, "PREF_DATA", &cpu.pref_data, 1);
    state_register_presave(m68k_core_pre_save);
    state_register_postload(m68k_core_post_load);
}

void m68k_core_set_irq_callback(int (*callback)(int)) {
    cpu.irq_ack_callback = callback ? callback : m68k_core_default_irq_callback;
}
// Hooks that no instruction calls; a context carries them for whoever installs one.
void m68k_core_set_callback2(void (*callback)(void*)) {
    cpu.spare_hook2 = callback ? callback : m68k_core_default_callback2;
}
void m68k_core_set_callback4(void (*callback)(int)) {
    cpu.spare_hook4 = callback ? callback : m68k_core_default_callback4;
}
void m68k_core_set_callback5(void (*callback)(int)) {
    cpu.spare_hook5 = callback ? callback : m68k_core_default_callback5;
}
void m68k_core_set_callback6(void (*callback)()) {
    cpu.spare_hook6 = callback ? callback : m68k_core_default_callback6;
}

int m68k_core_cycles_used() { return engine.slice_cycles - m68k_icount; }
int m68k_core_cycles_left() { return m68k_icount; }
void m68k_core_add_cycles(int n) {
    // Both counters move together, so the cycles used so far stay the same and only the rest of
    // the slice grows.
    engine.slice_cycles += n;
    m68k_icount += n;
}
int m68k_core_end_slice() {
    const int left = m68k_icount;
    // With 40 of 100 cycles left the slice shrinks to 60, so the used count stays 60. The run loop
    // ends after the current instruction, whose own cost is still added.
    engine.slice_cycles -= m68k_icount;
    m68k_icount = 0;
    return left;
}
// The run loop tests stop_state only when a slice begins, and an interrupt does not clear this
// bit; a reset does.
void m68k_core_halt() { cpu.stop_state |= HALTED; }
unsigned m68k_core_context_bytes() { return sizeof(M68kContext); }

} // namespace m68020

// The CPU interface reaches this one by its plain name, as it does the 68000's installer.
void m68k_core_set_reset_callback(void (*callback)()) {
    m68020::cpu.reset_callback = callback ? callback : m68020::m68k_core_default_reset_callback;
}
