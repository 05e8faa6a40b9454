// memory_init and the operations around it: checking the maps, setting up each CPU's address spaces,
// installing the maps, selecting a CPU, run-time installs and re-pointed bank slots.
#include <cstdio>
#include <cstdlib>

#include "base/log.h"
#include "core/cpu_interface.h"
#include "core/machine.h"
#include "core/memory/memory_control.h"
#include "core/memory/memory_system.h"

// Builds the per-CPU memory state from the machine's CPU specs and address maps, and keeps it
// current while the machine runs. memory_init clears the shared state, counts the CPUs, then
// builds lookup tables, checks the maps, allocates RAM blocks and installs the entries, and the
// first step that fails ends it. Run-time installs pass through the same entry installers as the
// maps. Lasting state sits in memory_system(), while memory_detail::bus holds what the accessors
// read for the selected CPU, so a change to a CPU's record needs a selection, a refresh or a
// direct write to reach them.
bool memory_allocate_ram_blocks();

// A CPU's program region is found by number: CPU 0 owns region 129 and CPU 2 owns region 131.
constexpr u32 FIRST_PROGRAM_REGION = 129;

int memory_address_bits_for_type(int type, int cpu) {
    // The reader's function address is the key, so each layout's read_byte must have an address of
    // its own. If two rows held the same pointer, the first would decide the width.
    const auto reader = cputype_row(type).read_byte;
    for (const ReadmemToBits& row : readmem_to_bits)
        if (row.read_byte == reader) return row.address_bits;
    std::printf("CPU #%d memory handlers don't have a table entry in readmem_to_bits!\n", cpu);
    std::exit(1);
}

namespace {

// Gives the code that a map marker uses for a data width. The 0 for other widths is what
// memory_cpu_tables_init rejects.
int width_code(int data_bits) { return data_bits == 8 ? 1 : data_bits == 16 ? 2 : data_bits == 32 ? 3 : 0; }

bool memory_address_space_init(int cpu, AddressSpaceTables& sp, Space space, int address_bits,
                               int data_bits) {
    // The identity and widths are stored first because unit_shift() and space_mask() take no
    // arguments and work from sp itself.
    sp.space = space;
    sp.cpu = cpu;
    sp.address_bits = address_bits;
    sp.data_bits = data_bits;
    sp.effective_bits = address_bits - sp.unit_shift();
    // This split has to equal the layout's l1_bits() and l2_bits(), because the accessors index
    // the cells with those constants. With 24 address bits and a unit shift of 1 there are 23
    // effective bits, giving (23 + 4) / 2 = 13 first-level bits and 10 second-level bits. With 16
    // effective bits the split is 12 and 4.
    sp.l1 = level1_bits(sp.effective_bits);
    sp.l2 = sp.effective_bits - sp.l1;
    sp.address_mask = sp.space_mask();
    if (!memory_cells_allocate(sp.read, sp.l1))
        return memory_error_print("cpu #%d couldn't allocate read table\n", cpu);
    if (!memory_cells_allocate(sp.write, sp.l1))
        return memory_error_print("cpu #%d couldn't allocate write table\n", cpu);
    return true;
}

bool memory_cpu_tables_init() {
    MemorySystem& st = memory_system();
    const MachineSpec& spec = *Machine->machine_spec;
    for (int cpu = 0; cpu < st.cpu_count; ++cpu) {
        CpuMemoryState& c = st.cpu[cpu];
        const CpuSpec& cs = spec.cpu[cpu];
        c.type_word = cs.cpu_type;
        c.memory_read = cs.memory_read;
        c.memory_write = cs.memory_write;
        c.port_read = cs.port_read;
        c.port_write = cs.port_write;
        // The scan does not stop at a match, so of two regions with the same number the later one
        // wins. Without a match ram_base keeps its initial value.
        for (const MemoryRegion& r : Machine->regions)
            if (r.base && r.number == FIRST_PROGRAM_REGION + cpu) {
                c.ram_base = r.base.get();
                c.region_length = r.length;
            }
        // Opcodes and operands start out in the same memory; memory_set_opcode_base can separate
        // them later.
        c.opcode_fetch_base = c.ram_base;
        const int type = cpu_type_of(cs.cpu_type);
        const int data_bits = cpunum_databus_width(cpu);
        // A type without a table row ends the program here, before the data width is checked.
        const int bits = memory_address_bits_for_type(type, cpu);
        if (width_code(data_bits) == 0) return memory_error_print("cpu #%d has invalid memory width!\n", cpu);
        if (!memory_address_space_init(cpu, c.memory, Space::memory, bits, data_bits) ||
            !memory_address_space_init(cpu, c.port, Space::port, port_address_bits(), data_bits))
            return false;
        // Such a Z80 decodes only the low eight port address bits, so port 0x1234 reaches 0x34.
        // This must follow the space's initialisation, which sets the mask to the full space. An
        // address-bits marker in a port map replaces it later.
        if (type == CPU_Z80 && !(cs.cpu_type & CPU_PORTS_16BIT)) c.port.address_mask = 0xFF;
    }
    return true;
}

// The head marker of a map, when it has one, must name its space, direction and the CPU's width.
template <typename Entry>
bool verify_head(int cpu, const Entry* map, u32 space, u32 direction, const char* wrong_space,
                 const char* wrong_direction, const char* wrong_width, int data_bits) {
    // An address-bits marker at the head states no direction, space or width.
    if (!map || !map->is_marker() || (map->marker_flags() & MARKER_ADDRESS_BITS)) return true;
    // Only the first entry is examined. A missing map, or one that opens with an ordinary entry,
    // has already passed.
    const u32 f = map->marker_flags();
    if (marker_space(f) != space) return memory_error_print(wrong_space, cpu);
    if (marker_direction(f) != direction) return memory_error_print(wrong_direction, cpu);
    // A 16-bit CPU needs width code 2 here; the message gets the width in bits and the raw flags.
    if (static_cast<int>(marker_width(f)) != width_code(data_bits))
        return memory_error_print(wrong_width, cpu, data_bits, f);
    return true;
}

// Static ids other than banks, RAM, ROM, RAM+ROM and no-op are broken map data; ports may name unmapped.
template <typename Entry>
bool verify_entries(int cpu, const Entry* map, bool port) {
    if (!map) return true;
    MemorySystem& st = memory_system();
    for (const Entry* e = map; !e->is_end(); ++e) {
        if (e->is_marker()) continue;
        if (e->handler.is_function()) continue;
        const u32 id = e->handler.id;
        // Ids 1 to 28 pass in both spaces, 0, 29 and 30 fail in both, and 31 passes only in a port
        // map.
        if (id == 0 || (id > HANDLER_NOP && !(port && id == HANDLER_UNMAPPED)))
            return memory_error_print("cpu #%d: handler id %u in the map at %08x is not valid\n", cpu, id,
                                      e->start);
        // Only memory maps mark a bank as used; a bank id in a port map passes the check above
        // without being recorded.
        if (!port && id >= HANDLER_BANK1 && id <= HANDLER_BANK24) {
            st.banks[id].used = true;
            st.banks[id].owner = 0xFF;
        }
    }
    return true;
}

bool memory_verify_maps() {
    MemorySystem& st = memory_system();
    // This wipes the banks' range starts as well as the used marks, so it has to run before any
    // map entry is installed.
    for (BankInfo& b : st.banks) b = BankInfo{};
    for (int cpu = 0; cpu < st.cpu_count; ++cpu) {
        const CpuMemoryState& c = st.cpu[cpu];
        const int bits = c.memory.data_bits;
        const char* width = "cpu #%d uses wrong data width memory handlers! (width = %d, memory = %08x)\n";
        // Marker codes are one higher than the enum values: space 1 is memory and 2 is port,
        // direction 1 is read and 2 is write.
        if (!verify_head(
                cpu, c.memory_read, 1, 1, "cpu #%d has port handlers in place of memory read handlers!\n",
                "cpu #%d has memory write handlers in place of memory read handlers!\n", width, bits) ||
            !verify_head(
                cpu, c.memory_write, 1, 2, "cpu #%d has port handlers in place of memory write handlers!\n",
                "cpu #%d has memory read handlers in place of memory write handlers!\n", width, bits) ||
            !verify_entries(cpu, c.memory_read, false) || !verify_entries(cpu, c.memory_write, false))
            return false;
    }
    return true;
}

bool memory_verify_port_maps() {
    MemorySystem& st = memory_system();
    for (int cpu = 0; cpu < st.cpu_count; ++cpu) {
        const CpuMemoryState& c = st.cpu[cpu];
        // Both spaces were initialised with the CPU's data bus width, so port maps have to match
        // that width too.
        const int bits = c.port.data_bits;
        const char* width = "cpu #%d uses wrong data width port handlers! (width = %d, memory = %08x)\n";
        if (!verify_head(cpu, c.port_read, 2, 1,
                         "cpu #%d has memory handlers in place of I/O read handlers!\n",
                         "cpu #%d has port write handlers in place of port read handlers!\n", width, bits) ||
            !verify_head(cpu, c.port_write, 2, 2,
                         "cpu #%d has memory handlers in place of I/O write handlers!\n",
                         "cpu #%d has port read handlers in place of port write handlers!\n", width, bits) ||
            !verify_entries(cpu, c.port_read, true) || !verify_entries(cpu, c.port_write, true))
            return false;
    }
    return true;
}

// Address-bits markers narrow the space's mask; they cannot widen it past its cells.
template <typename Entry>
bool apply_address_bits(int cpu, AddressSpaceTables& sp, const Entry* map) {
    // The whole map is scanned, not just its head, and the last address-bits marker decides the
    // mask.
    for (const Entry* e = map; !e->is_end(); ++e) {
        if (!e->is_marker() || !(e->marker_flags() & MARKER_ADDRESS_BITS)) continue;
        const int n = static_cast<int>(e->marker_flags() & 0xFF);
        // The lower bound also keeps the shift below valid, since shifting a 32-bit value by 32 is
        // undefined.
        if (n < 1 || n > sp.address_bits)
            return memory_error_print("cpu #%d: %d address bits do not fit its %d-bit address space\n", cpu,
                                      n, sp.address_bits);
        // For n = 20 the shift is 12 and the mask becomes 0x000FFFFF.
        sp.address_mask = 0xFFFFFFFFu >> (32 - n);
    }
    return true;
}

// Returns the end marker itself, not the entry before it, so callers step back once before reading
// an entry.
template <typename Entry>
const Entry* last_entry(const Entry* map) {
    const Entry* e = map;
    while (!e->is_end()) ++e;
    return e;
}

bool memory_populate_maps() {
    MemorySystem& st = memory_system();
    for (int cpu = 0; cpu < st.cpu_count; ++cpu) {
        CpuMemoryState& c = st.cpu[cpu];
        if (const MemoryReadEntry* map = c.memory_read) {
            if (!apply_address_bits(cpu, c.memory, map)) return false;
            // Entries go in from last to first, so where ranges overlap the earlier entry is
            // installed later and takes precedence. The test compares before the decrement: for
            // entries A, B and the end marker the body sees B, then A, and a map holding only the
            // end marker installs nothing.
            for (const MemoryReadEntry* e = last_entry(map); e-- != map;)
                if (!e->is_marker() &&
                    !memory_install_entry(cpu, Direction::read, e->start, e->end, &e->handler, nullptr))
                    return false;
        }
        if (const MemoryWriteEntry* map = c.memory_write) {
            if (!apply_address_bits(cpu, c.memory, map)) return false;
            for (const MemoryWriteEntry* e = last_entry(map); e-- != map;) {
                if (e->is_marker()) continue;
                if (!memory_install_entry(cpu, Direction::write, e->start, e->end, nullptr, &e->handler))
                    return false;
                // The lookup searches the RAM blocks and the program region, so the blocks must
                // already be allocated. The result can be null when neither holds the address. If
                // two entries share an output pointer, the earlier entry's value remains.
                if (e->base_out) *e->base_out = memory_find_base(cpu, e->start);
                // The end address is inclusive: 0x8000 to 0x87FF yields 0x800.
                if (e->size_out) *e->size_out = e->end - e->start + 1;
            }
        }
    }
    return true;
}

bool memory_populate_port_maps() {
    MemorySystem& st = memory_system();
    for (int cpu = 0; cpu < st.cpu_count; ++cpu) {
        CpuMemoryState& c = st.cpu[cpu];
        if (const PortReadEntry* map = c.port_read) {
            if (!apply_address_bits(cpu, c.port, map)) return false;
            for (const PortReadEntry* e = last_entry(map); e-- != map;)
                if (!e->is_marker() &&
                    !port_install_entry(cpu, Direction::read, e->start, e->end, &e->handler, nullptr))
                    return false;
        }
        if (const PortWriteEntry* map = c.port_write) {
            // The mask belongs to the space and not to a direction, so a marker here replaces one
            // taken from the read map.
            if (!apply_address_bits(cpu, c.port, map)) return false;
            for (const PortWriteEntry* e = last_entry(map); e-- != map;)
                if (!e->is_marker() &&
                    !port_install_entry(cpu, Direction::write, e->start, e->end, nullptr, &e->handler))
                    return false;
        }
    }
    return true;
}

} // namespace

int memory_init() {
    MemorySystem& st = memory_system();
    // Everything stored per CPU is dropped, including hooks, opcode bases and PC-relative windows
    // set before this call.
    st = MemorySystem{};
    memory_detail::bus = MemoryBus{};
    const MachineSpec* spec = Machine->machine_spec;
    if (!spec) return memory_error_print("no machine to build the memory of\n");
    // Counting stops at the first CPU whose type is 0, so a CPU after a gap is not built. The
    // bound is tested first, which keeps the index inside the array.
    while (st.cpu_count < MEMORY_MAX_CPU && cpu_type_of(spec->cpu[st.cpu_count].cpu_type) != 0)
        ++st.cpu_count;

    memory_handlers_init();
    // The order matters: the checks use the map pointers and widths stored by
    // memory_cpu_tables_init, and installation needs the lookup cells and RAM blocks. A failure
    // skips the remaining steps and leaves what was built until the next memory_init or
    // memory_shutdown.
    if (!memory_cpu_tables_init() || !memory_verify_maps() || !memory_verify_port_maps() ||
        !memory_allocate_ram_blocks() || !memory_populate_maps() || !memory_populate_port_maps())
        return 0;
    memory_register_state();
    return 1;
}

void memory_shutdown() {
    memory_system() = MemorySystem{};
    memory_detail::bus = MemoryBus{};
}

void memory_select_cpu(int cpu) {
    MemorySystem& st = memory_system();
    if (cpu < 0 || cpu >= st.cpu_count) return;
    // Set before the refresh below, which takes no CPU argument.
    st.selected = cpu;
    const CpuMemoryState& c = st.cpu[cpu];
    MemoryBus& bus = memory_detail::bus;
    // Accessors reach slot HANDLER_RAM through this pointer without calling a function, so it must
    // follow the selected CPU.
    bus.bank_base[HANDLER_RAM] = c.ram_base;
    // No read cell holds HANDLER_ROM, and the window is empty: the first fetch always calls the setter.
    bus.window = OpcodeWindow{c.opcode_fetch_base, c.ram_base, 0, 0, HANDLER_ROM};
    memory_refresh_selection();
}

template <Space S, Direction D, int Bits>
u8* install_handler(int cpu, u32 start, u32 end,
                    std::conditional_t<static_cast<int>(D) == 0, ReadHandler, WriteHandler> handler) {
    MemorySystem& st = memory_system();
    const char* name = S == Space::memory ? "mem" : "port";
    const char* dir = D == Direction::read ? "read" : "write";
    const char* width = Bits == 8 ? "" : Bits == 16 ? "16" : "32";
    if (cpu < 0 || cpu >= st.cpu_count) {
        std::printf("fatal: install_%s_%s%s_handler called for invalid cpu num %d\n", name, dir, width, cpu);
        std::exit(1);
    }
    // Handlers of different widths have different signatures and tables, so the CPU's width must
    // equal Bits before anything is installed.
    const AddressSpaceTables& sp = st.cpu[cpu].space(S);
    if (sp.data_bits != Bits) {
        std::printf("fatal: install_%s_%s%s_handler called on %d-bit cpu\n", name, dir, width, sp.data_bits);
        std::exit(1);
    }
    // Exactly one of these pointers gets set. The choice is made at compile time because the
    // handler's type depends on D, and the other assignment would not compile.
    const ReadHandler* read = nullptr;
    const WriteHandler* write = nullptr;
    if constexpr (D == Direction::read)
        read = &handler;
    else
        write = &handler;
    const bool ok = S == Space::memory ? memory_install_entry(cpu, D, start, end, read, write)
                                       : port_install_entry(cpu, D, start, end, read, write);
    if (!ok) std::exit(1);
    // Port space has no host memory behind it here, so its forms return null.
    return S == Space::memory ? memory_find_base(cpu, start) : nullptr;
}

// The template's body lives in this source file, so other files can link only against the
// combinations instantiated here: two spaces, two directions and three widths.
template u8* install_handler<Space::memory, Direction::read, 8>(int, u32, u32, ReadHandler);
template u8* install_handler<Space::memory, Direction::read, 16>(int, u32, u32, ReadHandler);
template u8* install_handler<Space::memory, Direction::read, 32>(int, u32, u32, ReadHandler);
template u8* install_handler<Space::memory, Direction::write, 8>(int, u32, u32, WriteHandler);
template u8* install_handler<Space::memory, Direction::write, 16>(int, u32, u32, WriteHandler);
template u8* install_handler<Space::memory, Direction::write, 32>(int, u32, u32, WriteHandler);
template u8* install_handler<Space::port, Direction::read, 8>(int, u32, u32, ReadHandler);
template u8* install_handler<Space::port, Direction::read, 16>(int, u32, u32, ReadHandler);
template u8* install_handler<Space::port, Direction::read, 32>(int, u32, u32, ReadHandler);
template u8* install_handler<Space::port, Direction::write, 8>(int, u32, u32, WriteHandler);
template u8* install_handler<Space::port, Direction::write, 16>(int, u32, u32, WriteHandler);
template u8* install_handler<Space::port, Direction::write, 32>(int, u32, u32, WriteHandler);

namespace {

// range_start gives a bank's range start in the table's direction. Another bank as the target sees
// addresses from its own range start; anything else sees them from the re-pointed bank's.
template <typename Fn, typename Handler, typename RangeStart>
void repoint_bank_slot(const char* caller, HandlerSlot<Fn>& slot, const std::array<Fn, 32>& list, Fn ram_fn,
                       int bank, RangeStart range_start, u32 offset, const Handler& handler) {
    if (handler.kind == Handler::Kind::unit_function) return; // these slots serve byte buses only
    const u32 id = handler.is_function() ? 0 : handler.id;
    Fn function{};
    // Accessors subtract the slot's offset from the address, so this passes on address - start +
    // offset. With a range start of 0x8000 and an offset of 0x100 the slot holds 0x7F00, and an
    // access at 0x8010 reaches the target as 0x110.
    u32 slot_offset = range_start(bank) - offset;
    if (!handler.is_function() && (id == HANDLER_RAM || id == HANDLER_ROM || id == HANDLER_RAMROM)) {
        // Reads supply ram_fn, so RAM, ROM and RAM+ROM share one reader. Writes supply null, so
        // each id keeps its own entry in the list and a ROM target is not written as RAM.
        function = ram_fn ? ram_fn : list[id];
        // RAM is addressed from the CPU's address 0, not from the bank's start. The unsigned wrap
        // turns the accessor's subtraction into an addition: offset 0x100 sends 0x8010 to 0x8110.
        slot_offset = 0u - offset;
    } else if (!handler.is_function() && id >= HANDLER_BANK1 && id <= HANDLER_BANK24) {
        function = list[id];
        slot_offset = range_start(static_cast<int>(id)) - offset;
    } else {
        // An id of 32 or more falls back to the unmapped handler, which keeps the index inside the
        // 32-entry list.
        function = handler.is_function() ? handler.byte_function : list[id < 32 ? id : HANDLER_UNMAPPED];
    }
    // Ids 0, 29 and 30 have no function of their own; a slot without one would crash the next access.
    if (!function) {
        LOG("%s() called for bank %d with handler %u, which has no function\n", caller, bank, id);
        // The slot keeps its previous function and offset, since both are written only after this
        // check.
        return;
    }
    slot.function = function;
    slot.offset = slot_offset;
}

} // namespace

// Works on 8-bit buses because their accessors call the slot's function for banks; wider buses
// read bank slots straight from bank_base. The table is shared, so the change applies to every CPU
// with an 8-bit memory bus that reads through this bank.
void memory_set_bank_read_handler(int bank, u32 offset, ReadHandler handler) {
    if (bank < 1 || bank > BANK_COUNT) return;
    const auto read_start = [](int n) { return memory_system().banks[n].read_start; };
    repoint_bank_slot("memory_set_bank_read_handler", memory_detail::bus.handlers.read8[0][bank],
                      bank_read_list, bank_read_list[HANDLER_RAM], bank, read_start, offset, handler);
}

void memory_set_bank_write_handler(int bank, u32 offset, WriteHandler handler) {
    if (bank < 1 || bank > BANK_COUNT) return;
    // Read and write ranges of one bank can start at different addresses, so each direction uses
    // its own start.
    const auto write_start = [](int n) { return memory_system().banks[n].write_start; };
    repoint_bank_slot("memory_set_bank_write_handler", memory_detail::bus.handlers.write8[0][bank],
                      bank_write_list, write8_handler{nullptr}, bank, write_start, offset, handler);
}

opbase_hook memory_set_opbase_handler(int cpu, opbase_hook hook) {
    MemorySystem& st = memory_system();
    if (cpu < 0 || cpu >= MEMORY_MAX_CPU) return nullptr;
    // The previous hook is returned so that a caller can restore or chain it.
    const opbase_hook old = st.cpu[cpu].hook;
    st.cpu[cpu].hook = hook;
    // The bus has its own copy of the hook, and the running CPU's copy must change now instead of
    // at its next selection.
    if (cpu == st.selected && cpu == activecpu()) memory_detail::bus.selection.hook = hook;
    return old;
}

void memory_set_opcode_base(int cpu, u8* base) {
    // memory_cpu_tables_init sets this field to the program region, so a call made before
    // memory_init is lost.
    if (cpu >= 0 && cpu < MEMORY_MAX_CPU) memory_system().cpu[cpu].opcode_fetch_base = base;
}

// The end is exclusive, as in_pcrel_window tests it, so equal bounds give an empty window.
void memory_set_pcrel_window(int cpu, u32 start, u32 end) {
    MemorySystem& st = memory_system();
    if (cpu < 0 || cpu >= MEMORY_MAX_CPU) return;
    st.cpu[cpu].pcrel_window_start = start;
    st.cpu[cpu].pcrel_window_end = end;
    // The accessors test the bus copy of the bounds, so the selected CPU is refreshed at once;
    // another CPU's bounds wait for its selection.
    if (cpu == st.selected) memory_refresh_selection();
}
