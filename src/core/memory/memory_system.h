// The cold side of the memory system: per-CPU lookup tables, banks and the RAM blocks behind ranges that lie
// beyond a CPU's program region, shared by the files of this folder. CPU cores and drivers include memory.h
// and memory_control.h instead.
#pragma once

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/memory/memory.h"
#include "core/memory/memory_map.h"

constexpr int MEMORY_MAX_CPU = 8;
constexpr int BANK_COUNT = 24;
constexpr int MAX_RAM_BLOCKS = 63;
constexpr int SUBTABLE_GROWTH = 8; // subtables added to a cell array at a time

struct FreeDeleter {
    void operator()(u8* p) const { std::free(p); }
};

struct LookupTable {
    std::unique_ptr<u8, FreeDeleter> cells; // 2^L1 first-level cells, then the subtables of 2^L2 cells each
    int subtables_used = 0;
    int subtables_allocated = 0;
};

// The cell arrays are made and grown through heap_allocate.
// 2^l1 first-level cells of HANDLER_UNMAPPED and no subtables; false when they cannot be allocated.
bool memory_cells_allocate(LookupTable& table, int l1);

struct AddressSpaceTables {
    Space space = Space::memory;
    int cpu = 0;
    int address_bits = 0;
    int data_bits = 0;
    int effective_bits = 0;
    int l1 = 0;
    int l2 = 0;
    u32 address_mask = 0;
    LookupTable read;
    LookupTable write;

    int unit_shift() const { return data_bits == 32 ? 2 : data_bits == 16 ? 1 : 0; }
    u32 space_mask() const { return 0xFFFFFFFFu >> (32 - address_bits); }
    LookupTable& table(Direction d) { return d == Direction::read ? read : write; }
};

struct CpuMemoryState {
    u8* opcode_fetch_base = nullptr;
    u8* ram_base = nullptr; // the program region
    u32 region_length = 0;
    opbase_hook hook = nullptr;
    u32 pcrel_window_start = 0;
    u32 pcrel_window_end = 0;
    AddressSpaceTables memory;
    AddressSpaceTables port;
    const MemoryReadEntry* memory_read = nullptr;
    const MemoryWriteEntry* memory_write = nullptr;
    const PortReadEntry* port_read = nullptr;
    const PortWriteEntry* port_write = nullptr;
    u32 type_word = 0;
    // The run of equal read cells that the last fetch window of this CPU was cut from; a valid run is
    // reused while the PC stays inside it, and every install into the read cells forgets it.
    u32 fetch_run_slot = 0;
    u64 fetch_run_first = 1, fetch_run_last = 0;

    AddressSpaceTables& space(Space s) { return s == Space::memory ? memory : port; }
};

struct BankInfo {
    bool used = false;
    u8 owner = 0; // 0xFF for a bank that a map names
    u32 sparse_start = 0;
    u32 read_start = 0; // the ranges installed last for the bank, by direction
    u32 read_end = 0;
    u32 write_start = 0;
    u32 write_end = 0;
    // A bank is reached through one slot offset per table and one base, so all its ranges begin at one
    // address; range_end is the last address that any of them reaches.
    bool range_named = false;
    u32 range_start = 0;
    u32 range_end = 0;
};

// Zeroed host memory behind map ranges at or beyond the end of a CPU's program region.
struct RamBlock {
    u32 start = 0;
    u32 end = 0; // inclusive
    int cpu = 0;
    int bank = 0; // a bank that the block alone backs, unknown to memory_find_base; 0 for RAM blocks
    std::unique_ptr<u8, FreeDeleter> data;
};

// The block records are a fixed table, so that only a block's memory can fail to be had.
class RamBlockTable {
  public:
    bool full() const { return count_ == MAX_RAM_BLOCKS; }
    int size() const { return count_; }
    RamBlock& add() { return slots_[static_cast<size_t>(count_++)]; }
    RamBlock& operator[](int i) { return slots_[static_cast<size_t>(i)]; }
    RamBlock* begin() { return slots_.data(); }
    RamBlock* end() { return slots_.data() + count_; }
    const RamBlock* begin() const { return slots_.data(); }
    const RamBlock* end() const { return slots_.data() + count_; }

  private:
    std::array<RamBlock, MAX_RAM_BLOCKS> slots_{};
    int count_ = 0;
};

struct MemorySystem {
    std::array<CpuMemoryState, MEMORY_MAX_CPU> cpu;
    int cpu_count = 0;
    int selected = -1;
    std::array<BankInfo, BANK_COUNT + 1> banks; // 1-24
    RamBlockTable blocks;
};

namespace memory_detail {
inline MemorySystem system;
}

inline MemorySystem& memory_system() { return memory_detail::system; }

// Prints on standard output; the memory system's failures are reported there and make their step fail.
bool memory_error_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The static handler functions of each id, for the 8-bit tables.
extern const std::array<read8_handler, 32> bank_read_list;
extern const std::array<write8_handler, 32> bank_write_list;
void memory_handlers_init();

// Building blocks of memory_init and of the run-time installs; each returns false after printing why.
bool memory_install_entry(int cpu, Direction d, u32 start, u32 end, const ReadHandler* read,
                          const WriteHandler* write);
bool port_install_entry(int cpu, Direction d, u32 start, u32 end, const ReadHandler* read,
                        const WriteHandler* write);
RamBlock* memory_block_for(int cpu, u32 address);
// Takes up a CPU's grown cell arrays when it is the selected one.
void memory_refresh_selection();

// The last step of memory_init: registers every RAM range and every bank that the maps name.
int memory_register_state();
