// A made-up board of one real Z80 under the real scheduler: 64 KB of RAM, ports routed to a table that a
// test fills, and an optional daisy chain given to the Z80 at reset.
#pragma once

#include <memory>

#include "core/memory/memory.h"
#include "core/memory/memory_control.h"
#include "core/scripted_machine.h"
#include "cpu/z80/z80.h"

class Z80Board : public ScriptedMachine {
  protected:
    static inline void (*port_out[256])(u32 offset, u32 data) = {};
    static inline u32 (*port_in[256])(u32 offset) = {};

    static u32 read_port(u32 port) {
        const u8 p = static_cast<u8>(port);
        return port_in[p] ? port_in[p](p & 3) : 0xff;
    }
    static void write_port(u32 port, u32 data) {
        const u8 p = static_cast<u8>(port);
        if (port_out[p]) port_out[p](p & 3, data);
    }
    static constexpr MemoryReadEntry ram_read[] = {{0x0000, 0xFFFF, HANDLER_RAM}, MAP_END};
    static constexpr MemoryWriteEntry ram_write[] = {{0x0000, 0xFFFF, HANDLER_RAM}, MAP_END};
    static constexpr PortReadEntry ports_read[] = {{0x0000, 0xFF, read_port}, MAP_END};
    static constexpr PortWriteEntry ports_write[] = {{0x0000, 0xFF, write_port}, MAP_END};

    Z80Board() {
        Sound::remove(); // the real Z80 in its row
        for (auto& p : port_out) p = nullptr;
        for (auto& p : port_in) p = nullptr;
        MemoryRegion& r = Machine->regions[0];
        r.base = std::make_unique<u8[]>(0x10000);
        r.length = 0x10000;
        r.number = 129;
        add_cpu(0, CPU_Z80, 4000000);
        spec.cpu[0].memory_read = ram_read;
        spec.cpu[0].memory_write = ram_write;
        spec.cpu[0].port_read = ports_read;
        spec.cpu[0].port_write = ports_write;
    }
    ~Z80Board() override {
        memory_shutdown();
        for (MemoryRegion& r : Machine->regions) r = MemoryRegion{};
    }

    u8* ram() { return Machine->regions[0].base.get(); }
    void load(u32 address, std::initializer_list<u8> bytes) {
        for (u8 b : bytes) ram()[address++] = b;
    }
    void boot(Z80DaisyEntry* chain) {
        spec.cpu[0].reset_argument = chain;
        start();
        ASSERT_EQ(memory_init(), 1);
        reset_machine();
    }
    // Runs slices until the emulated time passes `seconds`.
    void run_until(double seconds) {
        while (timer_now() < seconds)
            if (!run_next_slice()) return;
    }
};
