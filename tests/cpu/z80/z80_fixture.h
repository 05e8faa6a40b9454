// The test fixture of the Z80 core: a freshly reset Z80 on the flat-RAM machine, with helpers to place code
// and to run it through the core's row.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/cpu_interface.h"
#include "cpu/z80/z80_core.h"
#include "cpu/z80_flat_ram.h"

class Z80Test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(z80_flat::reset(split_layout()));
        stock_cycle_tables();
        z80_core_entry.set_irq_callback(nullptr);
    }
    // The core keeps its tables for every later machine: a test's own table must not outlive the test.
    void TearDown() override { stock_cycle_tables(); }
    static void stock_cycle_tables() {
        const Z80Table* stock[] = {&z80_cycles_main, &z80_cycles_cb,    &z80_cycles_ed,
                                   &z80_cycles_idx,  &z80_cycles_idxcb, &z80_cycles_extra};
        for (int i = 0; i < Z80_TABLE_COUNT; i++) z80_core_entry.set_cycle_table(i, stock[i]->data());
    }
    virtual bool split_layout() const { return false; }

    static void load(u32 address, std::initializer_list<u8> bytes) {
        for (u8 b : bytes) z80_flat::at(address++) = b;
    }
    static u8& at(u32 address) { return z80_flat::at(address); }
    static unsigned reg(int number) { return z80_core_entry.get_reg(number); }
    static void set(int number, unsigned value) { z80_core_entry.set_reg(number, value); }
    static int run(int cycles) { return z80_core_entry.execute(cycles); }
    static Z80Context& ctx() { return z80.ctx; }
    static u8 f() { return static_cast<u8>(reg(Z80_AF)); }
    static u8 a() { return static_cast<u8>(reg(Z80_AF) >> 8); }
};
