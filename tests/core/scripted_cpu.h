// A CPU core for tests: its instructions take the cycles of a script, it records what the scheduler asks of
// it (slice budgets, burns, line changes, resets) and it takes an asserted line at the next instruction
// boundary through the acknowledge callback, as a real core does. ScriptedCpu<T> stands in for CPU type T, so
// a test machine can hold up to four of them, each its own family.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/cpu_interface.h"
#include "core/memory/memory.h"

template <int Type>
struct ScriptedCpu {
    static_assert(Type >= 0 && Type < CPU_COUNT);

    struct Context {
        u32 pc = 0;
    };

    struct Record {
        int inits = 0;
        int resets = 0;
        void* reset_argument = nullptr;
        std::vector<int> budgets;               // cycles asked by each execute
        std::vector<int> burns;                 // cycles burnt by the scheduler
        std::vector<std::pair<int, int>> lines; // (line, 0 clear / 1 assert) as the core received them
        std::vector<std::pair<int, int>> acks;  // (line, vector) of every interrupt taken
    };

    static inline int icount = 0;
    static inline Context live;
    static inline Record record;
    static inline std::vector<int> instruction_cycles{4};
    static inline size_t next_instruction = 0;
    // Runs after each instruction, inside the slice, with the CPU active.
    static inline std::function<void()> on_instruction;
    static inline bool takes_interrupts = true;
    static inline irq_ack_callback ack = nullptr;
    static inline std::vector<int> pending_lines;

    // Fresh state and the core in place of the type's own row.
    static void install() {
        icount = 0;
        live = {};
        record = {};
        instruction_cycles = {4};
        next_instruction = 0;
        on_instruction = nullptr;
        takes_interrupts = true;
        ack = nullptr;
        pending_lines.clear();
        cpu_core_row_override(Type, &entry);
    }
    static void remove() { cpu_core_row_override(Type, nullptr); }

    static void take_pending_interrupts() {
        if (!takes_interrupts) return;
        while (!pending_lines.empty()) {
            int line = pending_lines.front();
            pending_lines.erase(pending_lines.begin());
            int vector = ack ? ack(line) : 0;
            record.acks.emplace_back(line, vector);
        }
    }

    static int execute(int cycles) {
        record.budgets.push_back(cycles);
        icount = cycles;
        while (icount > 0) {
            take_pending_interrupts();
            icount -= instruction_cycles[next_instruction++ % instruction_cycles.size()];
            live.pc += 2;
            if (on_instruction) on_instruction();
        }
        return cycles - icount;
    }

    static void burn(int cycles) {
        record.burns.push_back(cycles);
        icount -= cycles;
    }

    static void set_irq_line(int line, int state) {
        record.lines.emplace_back(line, state);
        std::erase(pending_lines, line);
        if (state) pending_lines.push_back(line);
    }

    static const char* info(const void*, int number) {
        static const std::string file = "tests/scripted_cpu_" + std::to_string(Type);
        switch (number) {
        case CPU_INFO_NAME: return "scripted";
        case CPU_INFO_FAMILY: return "scripted";
        case CPU_INFO_FILE: return file.c_str();
        default: return "";
        }
    }

    static inline const CpuCoreEntry entry{
        .cpu_id = Type,
        .init = [] { record.inits += 1; },
        .reset =
            [](void* argument) {
                record.resets += 1;
                record.reset_argument = argument;
                live = {};
                pending_lines.clear();
            },
        .exit = nullptr,
        .execute = execute,
        .burn = burn,
        .get_context = [](void* buffer) -> unsigned {
            if (buffer) *static_cast<Context*>(buffer) = live;
            return sizeof(Context);
        },
        .set_context = [](const void* buffer) { live = *static_cast<const Context*>(buffer); },
        .get_cycle_table = nullptr,
        .set_cycle_table = nullptr,
        .get_reg = [](int number) -> unsigned { return number == REG_PC ? live.pc : 0; },
        .set_reg =
            [](int number, unsigned value) {
                if (number == REG_PC) live.pc = value;
            },
        .set_irq_line = set_irq_line,
        .set_irq_callback = [](irq_ack_callback callback) { ack = callback; },
        .info = info,
        .dasm = [](char* buffer, unsigned) -> unsigned {
            buffer[0] = 0;
            return 1;
        },
        .irq_lines = Type == CPU_Z80 ? 1 : 8,
        .default_irq_vector = Type == CPU_Z80 ? 0xFF : -1,
        .icount = &icount,
        .clock_multiplier = 1.0,
        .default_irq_line = Type == CPU_Z80 ? -1000 : -1,
        // A Z80's bus, or the 68000's for the other types, so that the memory system can build the CPU's
        // tables.
        .databus_width = Type == CPU_Z80 ? 8 : 16,
        .read_byte = Type == CPU_Z80 ? read_byte<mem8_a16> : read_byte<mem16be_a24>,
        .write_byte = Type == CPU_Z80 ? write_byte<mem8_a16> : write_byte<mem16be_a24>,
        .pc_base = 0,
        .set_op_base = Type == CPU_Z80 ? set_opbase<mem8_a16> : set_opbase<mem16be_a24>,
        .address_shift = 0,
        .address_bits = Type == CPU_Z80 ? 16 : 24,
        .endianess = 0,
        .align_unit = 1,
        .max_inst_len = 1,
    };
};
