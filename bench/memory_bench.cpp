// Bus accesses of a 16-bit big-endian CPU with 24 address bits: direct bank words, handler words, byte
// lanes into a handler, and the opcode-base setter over a bank.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/cpu_interface.h"
#include "core/machine.h"
#include "core/memory/memory_control.h"

namespace {

// The handlers do next to nothing, so the time measured is mostly that of reaching them. Returning
// the offset gives the reader a value that changes with the address.
u32 sink_read(u32 offset, u32) { return offset; }
void sink_write(u32, u32, u32) {}
// No instructions are executed in these benchmarks, so the context hooks keep no state.
unsigned bench_context(void*) { return 4; }
void bench_set_context(const void*) {}

// clang-format off
const MemoryReadEntry bench_read[] = {
    {0x000000, 0x0FFFFF, HANDLER_ROM},
    {0x100000, 0x10FFFF, HANDLER_BANK1},
    {0x300000, 0x3001FF, sink_read},
    {MAP_END},
};
// Bank 1 covers the same addresses as in the read map, while the ROM range has no entry here.
// Range ends are inclusive.
const MemoryWriteEntry bench_write[] = {
    {0x100000, 0x10FFFF, HANDLER_BANK1},
    {0x3C0000, 0x3C000F, sink_write},
    {MAP_END},
};
// clang-format on

struct Board {
    MachineSpec spec{};
    // Starts as a copy of the dummy core, so entries not replaced in the constructor keep the
    // dummy's behaviour.
    CpuCoreEntry row = dummy_core_entry;
    // 0x10000 bytes, exactly the range that the maps give to bank 1.
    std::vector<u8> work = std::vector<u8>(0x10000);

    Board() {
        row.cpu_id = CPU_M68000;
        row.databus_width = 16;
        row.read_byte = read_byte<mem16be_a24>;
        row.write_byte = write_byte<mem16be_a24>;
        row.set_op_base = set_opbase<mem16be_a24>;
        row.get_context = bench_context;
        row.set_context = bench_set_context;
        row.info = nullptr;
        // The core table is handed the address of a member, so the destructor must withdraw the
        // override before row goes away.
        cpu_core_row_override(CPU_M68000, &row);
        spec.cpu[0] = CpuSpec{.cpu_type = CPU_M68000, .memory_read = bench_read, .memory_write = bench_write};
        MemoryRegion& r = Machine->regions[0];
        // 0x100000 bytes match the ROM range 0x000000 to 0x0FFFFF of the read map.
        r.base = std::make_unique<u8[]>(0x100000);
        r.length = 0x100000;
        r.number = 129;
        Machine->machine_spec = &spec;
        cpu_interface_start();
        cpunum_setup(0, CPU_M68000);
        memory_init();
        // Puts the work buffer behind bank 1; the maps name only the bank, not its memory.
        set_bank_base(1, work.data());
        memory_select_cpu(0);
    }
    // Undoes the set-up so that the next benchmark can build its own Board: memory and CPU go down
    // first, then the pointers to members of this object are dropped.
    ~Board() {
        memory_shutdown();
        cpunum_shutdown(0);
        cpu_core_row_override(CPU_M68000, nullptr);
        Machine->regions[0] = MemoryRegion{};
        Machine->machine_spec = nullptr;
    }
};

void bank_words(benchmark::State& state) {
    Board board;
    u32 sum = 0;
    for (auto _ : state)
        for (u32 a = 0x100000; a < 0x101000; a += 2) sum += read_word<mem16be_a24>(a);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 0x800);
}
BENCHMARK(bank_words);

void handler_words(benchmark::State& state) {
    Board board;
    u32 sum = 0;
    for (auto _ : state)
        for (u32 a = 0x300000; a < 0x300200; a += 2) sum += read_word<mem16be_a24>(a);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 0x100);
}
BENCHMARK(handler_words);

void handler_byte_writes(benchmark::State& state) {
    Board board;
    for (auto _ : state)
        for (u32 a = 0x3C0000; a < 0x3C0010; ++a) write_byte<mem16be_a24>(a, a);
    state.SetItemsProcessed(state.iterations() * 0x10);
}
BENCHMARK(handler_byte_writes);

// Jumps between the program ROM and the work RAM bank: every call finds a new window.
void opbase_between_ranges(benchmark::State& state) {
    Board board;
    u32 pc = 0x100000;
    for (auto _ : state) {
        set_opbase<mem16be_a24>(pc);
        // Flips between two addresses: 0x100000 ^ 0x100400 is 0x000400, in ROM, and the next step
        // leads back to 0x100000, in bank 1.
        pc ^= 0x100400;
        benchmark::DoNotOptimize(opcode_window().size);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(opbase_between_ranges);

} // namespace

namespace {

// The check before every slice: the PC stays in the program ROM.
void opbase_in_rom(benchmark::State& state) {
    Board board;
    for (auto _ : state) {
        // The address is constant, so after the first call the window already covers it, in
        // contrast to opbase_between_ranges.
        set_opbase<mem16be_a24>(0x000400);
        benchmark::DoNotOptimize(opcode_window().size);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(opbase_in_rom);

} // namespace
