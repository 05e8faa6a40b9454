// Row 3 of cpu_core_table: the 68020 engine on a 32-bit bus with 32 address bits, its register numbers,
// interrupt lines and information texts, and the bus adapters that build words and longs at any address.
#include "cpu/m68000/m68020_entry.h"

#include <cstdio>

#include "cpu/m68000/core020/engine.h"

using namespace m68020;

// Fits the 68020 engine to the CPU interface, mostly by translating numbers: register numbers go
// through engine_index to the engine's own, and stack numbers become bus accesses through the live
// slots record. bus_template builds such a record for one bus layout, with bytes straight from the
// layout, words and longs through the adapters for unaligned addresses, and the PC-relative and
// spare slots empty. Init installs the 32-bit record after the engine's setup, and set_context
// checks it before loading a context.
template <BusLayout L>
constexpr M68kMemorySlots bus_template() {
    return {2,
            read_byte<L>,
            m68k_bus_read<L, m68k::Size::w>,
            m68k_bus_read<L, m68k::Size::l>,
            write_byte<L>,
            m68k_bus_write<L, m68k::Size::w>,
            m68k_bus_write<L, m68k::Size::l>,
            m68k_bus_change_pc<L>,
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            nullptr};
}

// The 68020 runs on the first; nothing installs the second, which pairs the same adapters with a 32-bit bus
// of 24 address bits.
const M68kMemorySlots m68k_bus32_template = bus_template<mem32be_a32>();
const M68kMemorySlots m68k_bus24_template = bus_template<mem32be_a24>();

namespace {

// Interface register numbers, not engine indexes: 255 ends a row and 0 ends the list. Each D
// register, such as 14, stands beside its A register, 22.
constexpr u8 register_layout[] = {1,  5,  255, 6,  3,  255, 8,  4,  255, 9,  7,  255,
                                  14, 22, 255, 15, 23, 255, 16, 24, 255, 17, 25, 255,
                                  18, 26, 255, 19, 27, 255, 20, 28, 255, 21, 29, 0};
constexpr u8 window_layout[] = {48, 0, 32, 13, 0, 0, 47, 13, 0, 14, 47, 8, 48, 14, 32, 8, 0, 23, 80, 1};

CpuInfoTexts info_texts;

// Engine index of each register number 1-29, -1 where none.
constexpr int engine_index(int number) {
    // The engine orders its control registers differently, so 1-13 need a table: 3 (ISP) maps to
    // 20 and 4 (USP) to 19. The D and A registers need just an offset, 14 becoming 0.
    constexpr int fixed[14] = {-1, 16, 18, 20, 19, 21, 17, 24, 22, 23, 25, 26, 27, 28};
    if (number >= 1 && number <= 13) return fixed[number];
    if (number >= 14 && number <= 29) return number - 14;
    return -1;
}

// The entries must stay in the order of the numbers in engine_index, since m68020_info uses one
// number for both the label and the value.
constexpr const char* info_format(int number) {
    constexpr const char* formats[14] = {"",         "PC :%08X", "SP :%08X", "ISP:%08X", "USP:%08X",
                                         "MSP:%08X", "SR :%04X", "VBR:%08X", "SFC:%X",   "DFC:%X",
                                         "CCR:%08X", "CAR:%08X", "PAR:%08X", "PDA:%08X"};
    return number >= 0 && number <= 13 ? formats[number] : "";
}

// Numbers -4 and below are the longs on the stack: -4 the one at A7, -5 the next.
u32 stack_address(int number) { return sp() + 4 * static_cast<u32>(-4 - number); }

} // namespace

M68kMemorySlots& m68020_memory_slots() { return slots; }

void m68020_init() {
    m68k_core_init();
    m68k_core_set_type(4);
    // Assigned after the two engine calls, so this record replaces whatever they left in slots.
    slots = m68k_bus32_template;
    m68k_core_register_state("m68020");
}

// The argument is ignored: unlike the 68000, this core takes no replacement readers at reset.
void m68020_reset(void*) { m68k_core_reset(); }
void m68020_exit() {}
int m68020_execute(int cycles) { return m68k_core_execute(cycles); }
unsigned m68020_get_context(void* destination) { return m68k_core_get_context(destination); }

void m68020_set_context(const void* source) {
    // Only the byte reader is compared. A record with another one is replaced as a whole, before
    // the engine takes the context.
    if (slots.read8 != read_byte<mem32be_a32>) slots = m68k_bus32_template;
    m68k_core_set_context(source);
}

unsigned m68020_get_reg(int number) {
    // These three numbers lie outside 1-29, so engine_index would answer -1 for them.
    if (number == REG_PREVIOUSPC) return m68k_core_get_reg(nullptr, 29);
    if (number == REG_PC) return m68k_core_get_reg(nullptr, 16);
    if (number == -3) return m68k_core_get_reg(nullptr, 18);
    if (number <= -4) {
        const u32 a = stack_address(number);
        // With A7 at 0x1000, number -6 reads the long at 0x1008. Past 0xFFFFFC the answer is 0 and
        // the bus is not touched, although it has 32 address bits.
        return a > 0xFFFFFC ? 0 : slots.read32(a);
    }
    const int index = engine_index(number);
    return index < 0 ? 0 : m68k_core_get_reg(nullptr, index);
}

void m68020_set_reg(int number, unsigned value) {
    if (number == REG_PC) return m68k_core_set_reg(16, value);
    if (number == -3) return m68k_core_set_reg(18, value);
    if (number <= -4) {
        const u32 a = stack_address(number);
        if (a <= 0xFFFFFC) slots.write32(a, value);
        return;
    }
    // These two can be read through m68020_get_reg, but a write to them is dropped.
    if (number == 12 || number == 13) return;
    const int index = engine_index(number);
    if (index >= 0) m68k_core_set_reg(index, value);
}

// Only lines 0-7 and the NMI line are levels; any other number would spoil the mask.
void m68020_set_irq_line(int line, int state) {
    if (line == NMI_LINE_ID) line = 7;
    if (line < 0 || line > 7) return;
    // The engine gets one level, not a set of lines, so clearing any valid line sends level 0.
    m68k_core_set_irq_level(state ? line : 0);
}

void m68020_set_irq_callback(irq_ack_callback callback) { m68k_core_set_irq_callback(callback); }

const char* m68020_info(const void* context, int number) {
    const auto* c = static_cast<const M68kContext*>(context);
    char* text = info_texts.take();
    constexpr size_t n = CpuInfoTexts::SIZE;
    if (number >= 1 && number <= 13) {
        std::snprintf(text, n, info_format(number), m68k_core_get_reg(c, engine_index(number)));
        return text;
    }
    if (number >= 14 && number <= 29) {
        // Number 23 is not below 22, so it is an A register, and (23 - 14) & 7 = 1 makes it A1.
        std::snprintf(text, n, "%c%d :%08X", number < 22 ? 'D' : 'A', (number - 14) & 7,
                      m68k_core_get_reg(c, number - 14));
        return text;
    }
    switch (number) {
    case CPU_INFO_FLAGS: {
        static constexpr char letters[] = "TtSM?III???XNZVC";
        const u32 sr = m68k_core_get_reg(c, 17);
        // Bit 15 comes first and a clear bit shows as a dot: 0x3004 gives "..SM.........Z..".
        for (int i = 0; i < 16; ++i) text[i] = (sr >> (15 - i)) & 1 ? letters[i] : '.';
        text[16] = 0;
        return text;
    }
    case CPU_INFO_NAME: return "68020";
    case CPU_INFO_FAMILY: return "Motorola 68K";
    case CPU_INFO_VERSION: return "1.0";
    case CPU_INFO_FILE: return "src/cpu/m68000/m68020_entry";
    case CPU_INFO_CREDITS: return "68020 interpreter of the VORN project";
    case CPU_INFO_REG_LAYOUT: return reinterpret_cast<const char*>(register_layout);
    case CPU_INFO_WIN_LAYOUT: return reinterpret_cast<const char*>(window_layout);
    default: return text;
    }
}

unsigned m68020_dasm(char* buffer, unsigned pc) {
    // The opcode base has to reach pc before opcode_word reads there. The text is the bare opcode
    // word, and the length is 2 for every instruction.
    slots.change_pc(pc);
    std::snprintf(buffer, 8, "$%04X", opcode_word(pc));
    return 2;
}

// Matched to fields by position, as in the 68000's row; the null entries are burn and the cycle
// table functions. The byte accessors and set_opbase must name the same layout as the installed
// bus record.
const CpuCoreEntry m68020_core_entry = {
    CPU_M68020,
    m68020_init,
    m68020_reset,
    m68020_exit,
    m68020_execute,
    nullptr,
    m68020_get_context,
    m68020_set_context,
    nullptr,
    nullptr,
    m68020_get_reg,
    m68020_set_reg,
    m68020_set_irq_line,
    m68020_set_irq_callback,
    m68020_info,
    m68020_dasm,
    8,
    -1,
    &m68k_icount,
    1.0,
    -1,
    32,
    read_byte<mem32be_a32>,
    write_byte<mem32be_a32>,
    0,
    set_opbase<mem32be_a32>,
    0,
    32,
    1,
    4,
    10,
};
