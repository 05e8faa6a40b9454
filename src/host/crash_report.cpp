// Composing the crash report; the platform layer catches the fault and calls crash_print_report.
#include "host/crash_report.h"

#include <cinttypes>
#include <cstring>

#include "base/stdio_file.h"

namespace {

// Turns a fault into a few lines of text on standard error. Installing stores the map path in one
// shared state and then gives the platform layer a callback. On a fault the callback enters the
// filter, which lets a single report through to the printer; the printer finds the address in the
// map and the code in a name table. If the map cannot be opened, the report lacks just the symbol
// name.
struct ExceptionName {
    u32 code;
    const char* name;
};

// The search stops at the row with code 0, which also names any unlisted code. It must stay last:
// a row after it would never be reached.
constexpr ExceptionName crash_exception_names[] = {
    {0xC0000005, "ACCESS VIOLATION"},
    {0x80000002, "DATATYPE MISALIGNMENT"},
    {0x80000003, "BREAKPOINT"},
    {0x80000004, "SINGLE STEP"},
    {0xC000008C, "ARRAY BOUNDS EXCEEDED"},
    {0xC000008D, "FLOAT DENORMAL OPERAND"},
    {0xC000008E, "FLOAT DIVIDE BY ZERO"},
    {0xC000008F, "FLOAT INEXACT RESULT"},
    {0xC0000090, "FLOAT INVALID OPERATION"},
    {0xC0000091, "FLOAT OVERFLOW"},
    {0xC0000092, "FLOAT STACK CHECK"},
    {0xC0000093, "FLOAT UNDERFLOW"},
    {0xC0000094, "INTEGER DIVIDE BY ZERO"},
    {0xC0000095, "INTEGER OVERFLOW"},
    {0xC0000096, "PRIVILEGED INSTRUCTION"},
    {0xC0000006, "IN PAGE ERROR"},
    {0xC000001D, "ILLEGAL INSTRUCTION"},
    {0xC0000025, "NONCONTINUABLE EXCEPTION"},
    {0xC00000FD, "STACK OVERFLOW"},
    {0xC0000026, "INVALID DISPOSITION"},
    {0x80000001, "GUARD PAGE VIOLATION"},
    {0xC0000008, "INVALID HANDLE"},
    {0, "UNKNOWN EXCEPTION"},
};

} // namespace

const char* crash_exception_name(u32 code) {
    const ExceptionName* row = crash_exception_names;
    while (row->code != 0 && row->code != code) ++row;
    return row->name;
}

std::string crash_map_name(const char* program_path) {
    std::string name = program_path ? program_path : "";
    const size_t leaf = name.find_last_of("/\\");
    const size_t dot = name.rfind('.');
    // A dot counts as an extension only after the last separator: "dir/prog.exe" gives
    // "dir/prog.map", while "a.b/prog" keeps its directory and gives "a.b/prog.map".
    if (dot != std::string::npos && (leaf == std::string::npos || dot > leaf)) name.erase(dot);
    return name + ".map";
}

std::string crash_symbol_lookup(const char* map_path, u64 address) {
    FilePtr map(std::fopen(map_path, "r"));
    if (!map) return "";
    u64 best_address = 0;
    std::string best_name;
    char line[1024];
    // Symbol lines of the linker's map listing: sixteen blanks, the address, then the name. The map is read
    // in pieces of at most 1,022 characters; a longer line counts as several.
    while (std::fgets(line, sizeof line - 1, map.get())) {
        if (std::strncmp(line, "                0x", 18) != 0) continue;
        u64 symbol = 0;
        char name[1024];
        if (std::sscanf(line + 16, "0x%" SCNx64 " %1023s", &symbol, name) != 2) continue;
        // The listing need not be sorted: the highest symbol not above the address wins, and of
        // two names at one address the first read stays.
        if (symbol <= address && symbol > best_address) best_address = symbol, best_name = name;
    }
    // The best address never exceeds the address sought, so the unsigned difference cannot wrap.
    // For a symbol at 0x401200, address 0x401234 gives the offset 0x0034.
    if (address - best_address > 0x10000) return "";
    char text[1100];
    std::snprintf(text, sizeof text, " (%s+0x%04" PRIx64 ")", best_name.c_str(), address - best_address);
    return text;
}

void crash_print_report(std::FILE* stream, const char* map_path, const CrashInfo& info) {
    std::fprintf(stream, "\n-----------------------------------------------------\n");
    std::fprintf(stream, "Exception at EIP=%08" PRIX64 "%s: %s\n", info.address,
                 crash_symbol_lookup(map_path, info.address).c_str(), crash_exception_name(info.code));
    if (info.code == CRASH_ACCESS_VIOLATION)
        std::fprintf(stream, "While attempting to %s memory at %08" PRIX64 "\n",
                     info.access_write ? "write" : "read", info.access_address);
    // The process ends after the report, so buffered text must go out now.
    std::fflush(stream);
}

namespace {

struct CrashReport {
    std::string map_path; // beside the program, named once at the start
    bool reporting = false;
};

CrashReport& crash_report() {
    static CrashReport report;
    return report;
}

} // namespace

int crash_exception_filter(const CrashInfo& info) {
    CrashReport& report = crash_report();
    // The flag is never cleared, so a fault inside the lookup or the printing returns here instead
    // of starting the report again.
    if (report.reporting) return 1;
    report.reporting = true;
    crash_print_report(stderr, report.map_path.c_str(), info);
    return 1;
}

void crash_report_install(const char* program_path) {
#if defined(VORN_SANITIZED)
    return; // the sanitizers keep the signals, for their own reports
#endif
    // The path is stored before the callback is installed, so that a fault right after
    // installation already finds its map name.
    crash_report().map_path = crash_map_name(program_path);
    crash_signals_install([](const CrashInfo& info) { crash_exception_filter(info); });
}
