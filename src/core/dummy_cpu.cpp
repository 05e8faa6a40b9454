// Row 0 of the CPU core table: the core of a CPU slot that holds no CPU. It reports no context, so a machine
// can never set up a CPU of this type.
#include <cstring>

#include "core/cpu_interface.h"
#include "core/memory/memory.h"

namespace {

// Supplies stub callbacks and gathers them, at the end, into one table row of the same form a real
// core has. The callbacks keep no machine state: calls that set something do nothing and register
// reads give 0. The single object here exists only so that the row's icount pointer has a valid
// target.
struct DummyCore {
    int icount = 0;
};

DummyCore dummy;

void dummy_init() {}
void dummy_reset(void*) {}
void dummy_exit() {}
// Reports the whole request as run: asked for 500 cycles it answers 500, without touching icount.
int dummy_execute(int cycles) { return cycles; }
unsigned dummy_get_context(void*) { return 0; }
void dummy_set_context(const void*) {}
unsigned dummy_get_reg(int) { return 0; }
void dummy_set_reg(int, unsigned) {}
void dummy_set_irq_line(int, int) {}
void dummy_set_irq_callback(irq_ack_callback) {}

// The context argument is ignored, so row_info may pass null. Unknown numbers give an empty
// string, not null.
const char* dummy_info(const void*, int number) {
    switch (number) {
    case CPU_INFO_FAMILY: return "no CPU";
    case CPU_INFO_VERSION: return "0.0";
    case CPU_INFO_FILE: return "src/cpu_interface";
    case CPU_INFO_CREDITS: return "The VORN team.";
    default: return "";
    }
}

unsigned dummy_dasm(char* buffer, unsigned) {
    // Copies three question marks and the terminating zero, so the buffer needs at least 4 bytes.
    std::memcpy(buffer, "???", 4);
    return 1;
}

} // namespace

// Designated initializers must follow the member order of CpuCoreEntry. The burn and cycle table
// entries are null, so they have to be tested before a call.
const CpuCoreEntry dummy_core_entry = {
    .cpu_id = CPU_NONE,
    .init = dummy_init,
    .reset = dummy_reset,
    .exit = dummy_exit,
    .execute = dummy_execute,
    .burn = nullptr,
    .get_context = dummy_get_context,
    .set_context = dummy_set_context,
    .get_cycle_table = nullptr,
    .set_cycle_table = nullptr,
    .get_reg = dummy_get_reg,
    .set_reg = dummy_set_reg,
    .set_irq_line = dummy_set_irq_line,
    .set_irq_callback = dummy_set_irq_callback,
    .info = dummy_info,
    .dasm = dummy_dasm,
    .irq_lines = 1,
    .default_irq_vector = 0,
    .icount = &dummy.icount,
    .clock_multiplier = 1.0,
    .default_irq_line = -1,
    .databus_width = 8,
    .read_byte = read_byte<mem8_a16>,
    .write_byte = write_byte<mem8_a16>,
    .pc_base = 0,
    .set_op_base = set_opbase<mem8_a16>,
    .address_shift = 0,
    .address_bits = 16,
    .endianess = 0,
    .align_unit = 1,
    .max_inst_len = 1,
};
