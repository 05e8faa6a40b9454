// The CPU interface: context switches between CPUs, fetch windows, guards, masks, interrupt lines and dumps.
#include "core/cpu_interface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/log_capture.h"
#include "core/machine.h"
#include "core/memory/memory.h"
#include "failing_heap.h"

namespace {

// A scripted core: its live state is one record, and it counts how often the layer saves and loads it.
struct ScriptContext {
    u32 pc;
    u32 acc;
};

struct ScriptCore {
    ScriptContext live{};
    int saves = 0;
    int loads = 0;
    int icount = 0;
    std::vector<std::pair<int, int>> irq_calls;
    u32 op_base = 0;
    std::string reg_layout;
    std::vector<std::string> reg_texts;
};

// The table rows hold plain function pointers without an object argument, so the script functions
// share this one record. SetUp replaces it, which sets the counters and texts back for each test.
ScriptCore core;

// A null buffer asks only for the size, 8 bytes for two u32 fields, and is not counted as a save.
// That keeps the saves counter equal to the number of real copies out of the live state.
unsigned script_get_context(void* buffer) {
    if (buffer) {
        std::memcpy(buffer, &core.live, sizeof core.live);
        ++core.saves;
    }
    return sizeof(ScriptContext);
}
void script_set_context(const void* buffer) {
    std::memcpy(&core.live, buffer, sizeof core.live);
    ++core.loads;
}
// Each run leaves a trace: acc grows by one and pc by two, whatever the cycle count. Returning the
// whole count reports every requested cycle as used.
int script_execute(int cycles) {
    ++core.live.acc;
    core.live.pc += 2;
    return cycles;
}
// Every number other than REG_PC means acc, so reading register 0 tells how many times a CPU has
// run.
unsigned script_get_reg(int number) { return number == REG_PC ? core.live.pc : core.live.acc; }
void script_set_reg(int number, unsigned value) { (number == REG_PC ? core.live.pc : core.live.acc) = value; }
void script_set_irq_line(int line, int state) { core.irq_calls.push_back({line, state}); }
void script_set_op_base(u32 pc) { core.op_base = pc; }
unsigned script_dasm(char* buffer, unsigned) {
    std::strcpy(buffer, "nop");
    return 2;
}
// Register texts take precedence: a number below reg_texts.size() is an index into them. With the
// list empty, as SetUp leaves it, the switch answers everything. A test that fills it must keep it
// shorter than the info numbers it still needs, such as CPU_INFO_NAME.
const char* script_info(const void*, int number) {
    if (number < static_cast<int>(core.reg_texts.size())) return core.reg_texts[number].c_str();
    switch (number) {
    case CPU_INFO_NAME: return "script";
    case CPU_INFO_FILE: return "tests/script";
    case CPU_INFO_REG_LAYOUT: return core.reg_layout.c_str();
    default: return "";
    }
}

// The copy of the dummy row fills the slots that are not set here. The cycle table slots are among
// them, which NullCycleTableOperationsGiveNone relies on.
CpuCoreEntry script_row(int type, int address_bits) {
    CpuCoreEntry row = dummy_core_entry;
    row.cpu_id = type;
    row.get_context = script_get_context;
    row.set_context = script_set_context;
    row.execute = script_execute;
    row.get_reg = script_get_reg;
    row.set_reg = script_set_reg;
    row.set_irq_line = script_set_irq_line;
    row.set_op_base = script_set_op_base;
    row.dasm = script_dasm;
    row.info = script_info;
    row.icount = &core.icount;
    row.address_bits = address_bits;
    return row;
}

class CoreCpuInterface : public testing::Test {
  protected:
    void SetUp() override {
        core = ScriptCore{};
        // The order matters: type 1 gets rows_[0], type 2 gets rows_[1] and so on.
        // cpu_interface_start ends the program when a row's cpu_id differs from its place in the
        // table, so the overrides must also be in place before it runs.
        rows_ = {script_row(CPU_Z80, 16), script_row(CPU_M68000, 24), script_row(CPU_M68020, 32)};
        for (int type = 1; type < CPU_COUNT; ++type) cpu_core_row_override(type, &rows_[type - 1]);
        cpu_interface_start();
    }
    // The CPUs are shut down while the script rows are still in the table. The overrides go before
    // rows_ is destroyed, and the fetch window is cleared because it outlives the fixture.
    void TearDown() override {
        for (int cpu = 0; cpu < cpu_total_count(); ++cpu) cpunum_shutdown(cpu);
        for (int type = 0; type < CPU_COUNT; ++type) cpu_core_row_override(type, nullptr);
        opcode_window() = {};
    }
    void setup_two_z80s() {
        ASSERT_EQ(cpunum_setup(0, CPU_Z80), 0);
        ASSERT_EQ(cpunum_setup(1, CPU_Z80), 0);
    }
    std::vector<CpuCoreEntry> rows_;
};

TEST_F(CoreCpuInterface, CpusOfOneFamilyTakeTurnsAtTheLiveState) {
    setup_two_z80s();
    // Counted from here, so that whatever the set-up itself saved or loaded does not disturb the
    // differences checked below.
    int saves = core.saves, loads = core.loads;
    cpunum_execute(0, 100);
    EXPECT_EQ(core.loads, loads + 1); // CPU 0's buffer made live; nobody owned the state before
    EXPECT_EQ(core.saves, saves);
    cpunum_execute(1, 100);
    EXPECT_EQ(core.saves, saves + 1); // CPU 0's state went back to its buffer first
    EXPECT_EQ(core.loads, loads + 2);
    cpunum_execute(1, 100);
    EXPECT_EQ(core.saves, saves + 1); // CPU 1 already owns it: nothing moves
    EXPECT_EQ(core.loads, loads + 2);
    // The CPU that owns the live state has no buffer to point at, so its pointer is null. CPU 0
    // was switched out and its state lies in its buffer.
    EXPECT_EQ(cpunum_get_context_ptr(1), nullptr);
    EXPECT_NE(cpunum_get_context_ptr(0), nullptr);
    // CPU 0 ran once and CPU 1 twice. The counts would mix if the two shared one context.
    EXPECT_EQ(cpunum_get_reg(0, 0), 1u);
    EXPECT_EQ(cpunum_get_reg(1, 0), 2u);
    EXPECT_EQ(activecpu(), -1);
}

TEST_F(CoreCpuInterface, ExecuteSetsTheOpcodeBaseFromThePc) {
    setup_two_z80s();
    cpunum_set_reg(1, REG_PC, 0x1234);
    cpunum_execute(1, 10);
    EXPECT_EQ(core.op_base, 0x1234u);
}

TEST_F(CoreCpuInterface, PopBackToARunningCpuRestoresItsFetchWindow) {
    setup_two_z80s();
    static const u8 bank[16] = {};
    cpu_context_push(0);
    // Stands for a bank that CPU 0 selected while running. The pop must bring back these values
    // and not a window worked out afresh from the pc.
    opcode_window() = {bank, bank, 0x4000, sizeof bank, 3};
    cpu_context_push(1);
    opcode_window() = {}; // another CPU's selection replaced the window
    cpu_context_pop();
    EXPECT_EQ(activecpu(), 0);
    EXPECT_EQ(opcode_window().opcode_fetch_base, bank);
    EXPECT_EQ(opcode_window().start, 0x4000u);
    EXPECT_EQ(opcode_window().size, sizeof bank);
    cpu_context_pop();
    EXPECT_EQ(activecpu(), -1);
}

TEST_F(CoreCpuInterface, DeepNestingUnwindsInOrder) {
    setup_two_z80s();
    // Nine pushes alternate 0, 1, 0 and so on up to 0, so push number i belongs to CPU i % 2.
    // Going down from 8 must show the same sequence backwards, then no active CPU.
    for (int i = 0; i < 9; ++i) cpu_context_push(i % 2);
    for (int i = 8; i >= 0; --i) {
        EXPECT_EQ(activecpu(), i % 2);
        cpu_context_pop();
    }
    EXPECT_EQ(activecpu(), -1);
}

TEST_F(CoreCpuInterface, AddressMasksAndMaskedTypes) {
    EXPECT_EQ(cputype_address_mask(CPU_Z80), 0xFFFFu);
    EXPECT_EQ(cputype_address_mask(CPU_M68000), 0xFFFFFFu);
    EXPECT_EQ(cputype_address_mask(CPU_M68020), 0xFFFFFFFFu);
    // The bits above the type number are ignored: 0xC001 leaves 1, the Z80, with 16 address bits.
    // The 4 below is still past the last type and gets the logged refusal.
    EXPECT_EQ(cputype_address_bits(0xC001), 16);
    LogCapture log;
    EXPECT_EQ(cputype_address_bits(4), 0);
    EXPECT_STREQ(cputype_name(4), "");
    EXPECT_EQ(log.text(), "cputype_address_bits() called with invalid cpu type!\n"
                          "cputype_name() called with invalid cpu type!\n");
}

TEST_F(CoreCpuInterface, GuardsLogTheirNameAndGiveTheNoneValue) {
    setup_two_z80s();
    LogCapture log;
    EXPECT_EQ(activecpu_get_reg(0), 0u);
    cpunum_reset(7, nullptr, nullptr);
    char buffer[8] = "keep";
    // The refused call reports a length of 1, not 0, and leaves the buffer untouched.
    EXPECT_EQ(cpunum_dasm(-1, buffer, 0), 1u);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(cpunum_address_bits(2), 0);
    EXPECT_EQ(log.text(), "activecpu_get_reg() called with no active cpu!\n"
                          "cpunum_reset() called for invalid cpu num!\n"
                          "cpunum_dasm() called for invalid cpu num!\n"
                          "cpunum_address_bits() called for invalid cpu num!\n");
}

TEST_F(CoreCpuInterface, OutOfRangeCpuNumbersAreIgnored) {
    setup_two_z80s();
    LogCapture log;
    for (int cpu : {-1, 2, MAX_CPU, 1 << 30}) {
        SCOPED_TRACE(cpu);
        cpunum_set_reg(cpu, REG_PC, 0x55);
        EXPECT_EQ(cpunum_get_reg(cpu, REG_PC), 0u);
        EXPECT_EQ(cpunum_execute(cpu, 100), 0);
        EXPECT_EQ(cpunum_get_cycle_table(cpu, 1), nullptr);
    }
    // A set_reg that got through would have left 0x55 here, and an execute would have added 2.
    EXPECT_EQ(core.live.pc, 0u); // no call reached the core
    EXPECT_EQ(activecpu(), -1);
}

TEST_F(CoreCpuInterface, IrqLineTakesOnlyCoreStates) {
    setup_two_z80s();
    cpu_context_push(0);
    {
        LogCapture log;
        // A plain 1 is refused before it reaches the core. IRQ_CORE_ASSERT is a separate value
        // that the layer turns into 1, as the recorded calls show.
        activecpu_set_irq_line(0, 1);
        EXPECT_EQ(log.text(), "activecpu_set_irq_line called when cpu_set_irq_line should have been used!\n");
    }
    EXPECT_TRUE(core.irq_calls.empty());
    activecpu_set_irq_line(NMI_LINE_ID, IRQ_CORE_ASSERT);
    activecpu_set_irq_line(0, IRQ_CORE_CLEAR);
    cpu_context_pop();
    EXPECT_EQ(core.irq_calls, (std::vector<std::pair<int, int>>{{NMI_LINE_ID, 1}, {0, 0}}));
}

TEST_F(CoreCpuInterface, NullCycleTableOperationsGiveNone) {
    setup_two_z80s();
    EXPECT_EQ(cpunum_get_cycle_table(0, 1), nullptr);
    cpunum_set_cycle_tbl(0, 1, nullptr); // must not call through a null slot
}

TEST_F(CoreCpuInterface, InterruptCodesBecomeLinesByType) {
    ASSERT_EQ(cpunum_setup(0, CPU_Z80), 0);
    ASSERT_EQ(cpunum_setup(1, CPU_M68000), 0);
    int vector = 0;
    EXPECT_EQ(cpu_irq_to_line_vector(0, 0x38, &vector), 0);
    EXPECT_EQ(vector, 0x38);
    EXPECT_EQ(cpu_irq_to_line_vector(1, 2, &vector), 2);
    EXPECT_EQ(vector, -1);
}

TEST_F(CoreCpuInterface, DumpBreaksBeforeColumn80) {
    setup_two_z80s();
    core.reg_texts = {
        "", std::string(20, 'a'), std::string(20, 'b'), std::string(20, 'c'), std::string(20, 'd'), "short"};
    // Each byte is an index into reg_texts and 0xff forces a line break. A zero byte would end the
    // string, so text 0 is only a filler.
    core.reg_layout = "\x01\x02\x03\x04\xff\x05";
    cpunum_set_reg(0, REG_PC, 0x42);
    std::string a(20, 'a'), b(20, 'b'), c(20, 'c'), d(20, 'd');
    // Each text is followed by a blank: three take 63 columns, and a fourth of 20 would end at 83,
    // so d starts a new line. The 0xff then puts "short" on its own line. The 16-bit address
    // prints as four hex digits.
    EXPECT_EQ(std::string(cpunum_dump_state(0)),
              "CPU #0 [script]\n" + a + " " + b + " " + c + " \n" + d + " \nshort \n0042: nop\n\n");
}

TEST_F(CoreCpuInterface, DummyCoreNeedsNoContextSoCannotBeSetUp) {
    LogCapture log;
    EXPECT_EQ(cpunum_setup(0, CPU_NONE), 1);
    EXPECT_EQ(log.text(), "CPU #0 claims to need no context buffer!\n");
    EXPECT_STREQ(cputype_core_family(CPU_NONE), "no CPU");
    EXPECT_STREQ(cputype_core_credits(CPU_NONE), "The VORN team.");
}

TEST_F(CoreCpuInterface, AContextBufferThatCannotBeHadFailsTheSetUp) {
    LogCapture log;
    auto out_of_memory = FailingHeap::from(0);
    EXPECT_EQ(cpunum_setup(0, CPU_Z80), 1);
    // The 8 bytes are the size script_get_context gives for a null buffer.
    EXPECT_EQ(log.text(), "CPU #0 failed to allocate context buffer (8 bytes)!\n");
}

// Made without the fixture, whose SetUp would fill the table with matching rows. The exit happens
// in the death test's child process, so the override still has to be removed here in the parent.
TEST(CoreCpuInterfaceDeath, RowWithAWrongIdEndsTheProgram) {
    CpuCoreEntry row = dummy_core_entry;
    row.cpu_id = 2;
    cpu_core_row_override(CPU_Z80, &row);
    EXPECT_EXIT(cpu_interface_start(), testing::ExitedWithCode(1), "");
    cpu_core_row_override(CPU_Z80, nullptr);
}

TEST_F(CoreCpuInterface, ResetCallbackOnANon68kCpuEndsTheProgram) {
    setup_two_z80s();
    EXPECT_EXIT(cpunum_set_m68k_reset_callback(0, nullptr), testing::ExitedWithCode(1), "");
}

// The properties of the four rows of the table, as each core's data sheet gives them.
TEST(CpuCoreTable, RowsCarryTheirCoresProperties) {
    struct Row {
        int type, irq_lines, default_irq_vector, default_irq_line, databus_width, address_bits, endianess,
            align_unit, max_inst_len;
    };
    const Row rows[] = {
        {CPU_NONE, 1, 0, -1, 8, 16, 0, 1, 1},
        {CPU_Z80, 1, 0xFF, -1000, 8, 16, 0, 1, 4},
        {CPU_M68000, 8, -1, -1, 16, 24, 1, 2, 10},
        {CPU_M68020, 8, -1, -1, 32, 32, 1, 4, 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        const CpuCoreEntry& row = cpu_core_row(r.type);
        EXPECT_EQ(row.cpu_id, r.type);
        EXPECT_EQ(row.irq_lines, r.irq_lines);
        EXPECT_EQ(row.default_irq_vector, r.default_irq_vector);
        EXPECT_EQ(row.default_irq_line, r.default_irq_line);
        EXPECT_EQ(row.clock_multiplier, 1.0);
        EXPECT_EQ(row.databus_width, r.databus_width);
        EXPECT_EQ(row.address_bits, r.address_bits);
        EXPECT_EQ(row.address_shift, 0);
        EXPECT_EQ(row.pc_base, 0);
        EXPECT_EQ(row.endianess, r.endianess);
        EXPECT_EQ(row.align_unit, r.align_unit);
        EXPECT_EQ(row.max_inst_len, r.max_inst_len);
        EXPECT_NE(row.icount, nullptr);
    }
    EXPECT_EQ(cpu_core_row(CPU_M68000).icount, cpu_core_row(CPU_M68020).icount) << "one shared counter";
}

} // namespace
