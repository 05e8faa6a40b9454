// Runs single-instruction cases from a text file through a CPU core on flat RAM: prints each mismatch, ends
// with "N passed, N failed" and exits 1 on any failure.
#include <cstdio>
#include <cstring>
#include <vector>

#include "cpu_cases_runners.h"

namespace {

// Mode objects add their runners to one shared list during static initialization, and main then
// picks one by the CPU name on the command line. It reads the case file whole, calls the runner's
// setup once, and parses and runs the lines in file order, keeping the two counts. The list is a
// static inside a function, built on first call, so a mode object in another file can register
// whatever order the files are initialized in.
std::vector<const CpuCaseRunner*>& registered() {
    static std::vector<const CpuCaseRunner*> runners;
    return runners;
}

bool read_whole(const char* path, std::vector<u8>& data) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    u8 buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + n);
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace

// Stores the address, not a copy, so the runner must outlive every lookup.
CpuCaseMode::CpuCaseMode(const CpuCaseRunner& runner) { registered().push_back(&runner); }

const CpuCaseRunner* find_cpu_case_runner(const char* cpu) {
    for (const CpuCaseRunner* r : registered())
        if (std::strcmp(r->cpu, cpu) == 0) return r;
    return nullptr;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cpu_cases <68000|68020|68020-native|z80> FILE\n");
        return 2;
    }
    const CpuCaseRunner* runner = find_cpu_case_runner(argv[1]);
    if (!runner) {
        std::fprintf(stderr, "cpu_cases: no runner for CPU \"%s\"\n", argv[1]);
        return 2;
    }
    std::vector<u8> data;
    if (!read_whole(argv[2], data)) {
        std::fprintf(stderr, "cpu_cases: cannot read %s\n", argv[2]);
        return 2;
    }
    if (!runner->setup()) {
        std::fprintf(stderr, "cpu_cases: cannot build the machine for %s\n", argv[1]);
        return 2;
    }
    ByteReader reader(data);
    int passed = 0, failed = 0;
    size_t line_number = 0;
    for (std::string_view line : case_lines(reader)) {
        line_number++;
        bool bad;
        const auto c = parse_cpu_case(line, runner->register_count, bad);
        if (bad) {
            std::printf("line %zu: not a case\n", line_number);
            failed++;
            continue;
        }
        // Skipped lines add to neither count, though line_number has already advanced past them.
        if (!c) continue;
        std::string report;
        if (runner->run(*c, report)) {
            passed++;
        } else {
            failed++;
            std::printf("%s:%s\n", c->name.c_str(), report.c_str());
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
