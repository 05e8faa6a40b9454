// The CPU interface's own state, the slots of the machine's CPUs, the active CPU and the context stack, and
// the guards through which its accessors reach a CPU. Only the interface layer and its accessors include it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/log.h"
#include "core/cpu_interface.h"
#include "core/machine.h"
#include "core/memory/memory.h"

namespace cpu_detail {

struct StackEntry {
    int cpu;
    OpcodeWindow window; // that CPU's fetch bases when another one was pushed over it
};

struct CpuInterfaceState {
    std::array<CpuSlot, MAX_CPU> slots;
    int active = -1;
    int total_cpu = 0;
    std::array<int, CPU_COUNT> family_owner{-1, -1, -1, -1};
    std::vector<StackEntry> stack;
    std::array<const CpuCoreEntry*, CPU_COUNT> overrides{};
    std::string dump;
    std::string cpunum_dump;
};

inline CpuInterfaceState iface;

inline const CpuCoreEntry& row_of(int type) {
    return iface.overrides[type] ? *iface.overrides[type] : cpu_core_row(type);
}

inline const char* text_of(const char* text) { return text ? text : ""; }

inline const char* row_info(const CpuCoreEntry& row, int number) {
    return row.info ? text_of(row.info(nullptr, number)) : "";
}

inline u32 address_mask_of(int bits) {
    if (bits <= 0) return 0;
    return bits >= 32 ? 0xFFFFFFFFu : 0xFFFFFFFFu >> (32 - bits);
}

// Runs f on the active CPU's slot, or logs the caller and gives none.
template <typename R, typename F>
R on_active(const char* who, R none, F f) {
    const int cpu = active_or_log(who);
    return cpu < 0 ? none : f(iface.slots[cpu]);
}

template <typename F>
void on_active(const char* who, F f) {
    const int cpu = active_or_log(who);
    if (cpu >= 0) f(iface.slots[cpu]);
}

// Runs f with cpu pushed, or logs the caller and gives none.
template <typename R, typename F>
R on_cpu(const char* who, int cpu, R none, F f) {
    if (!valid_cpu(cpu)) {
        LOG("%s() called for invalid cpu num!\n", who);
        return none;
    }
    cpu_context_push(cpu);
    R result = f();
    cpu_context_pop();
    return result;
}

template <typename F>
void on_cpu(const char* who, int cpu, F f) {
    if (!valid_cpu(cpu)) {
        LOG("%s() called for invalid cpu num!\n", who);
        return;
    }
    cpu_context_push(cpu);
    f();
    cpu_context_pop();
}

// Reads cpu's slot copy without a switch.
template <typename R, typename F>
R of_slot(const char* who, int cpu, R none, F f) {
    if (!valid_cpu(cpu)) {
        LOG("%s() called for invalid cpu num!\n", who);
        return none;
    }
    return f(iface.slots[cpu].row);
}

template <typename R, typename F>
R of_type(const char* who, int type, R none, F f) {
    type = cpu_type_of(static_cast<u32>(type));
    if (type < 0 || type >= CPU_COUNT) {
        LOG("%s() called with invalid cpu type!\n", who);
        return none;
    }
    return f(row_of(type));
}

} // namespace cpu_detail
