// What the CPU interface installs in the 68020 core by name.
#include <gtest/gtest.h>

#include "core/cpu_interface.h"
#include "core/state.h"
#include "cpu/m68000/core020/m68020.h"

namespace {

TEST(M68020Interface, TheResetHookGivenByNumberReachesTheCore) {
    static int resets = 0;
    cpu_interface_start();
    ASSERT_EQ(cpunum_setup(0, CPU_M68020), 0);
    cpunum_set_m68k_reset_callback(0, [] { ++resets; });
    cpu_context_push(0);
    ASSERT_NE(m68020::cpu.reset_callback, nullptr);
    m68020::cpu.reset_callback(); // what RESET runs
    cpu_context_pop();
    EXPECT_EQ(resets, 1);
    cpunum_shutdown(0);
    cpu_interface_start();
    state_registry_clear();
}

} // namespace
