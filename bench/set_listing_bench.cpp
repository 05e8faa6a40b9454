// Listing the files of a ROM set's archive, as the set check does for every game: at 16,000 and 64,000
// members, where a listing that searched the names already seen one by one would take sixteen times as long
// for four times the members.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/rom/zip.h"
#include "core/rom/zip_builder.h"
#include "host/set_files.h"

namespace {

namespace fs = std::filesystem;

std::string write_set(int members) {
    std::vector<ZipMember> files;
    for (int i = 0; i < members; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "m%d.bin", i);
        files.push_back({name, {1}, false});
    }
    files.push_back({"M0.BIN", {2}, false});
    const std::vector<u8> zip = build_zip(files);
    const fs::path path = fs::temp_directory_path() / ("vorn_bench_set_" + std::to_string(members) + ".zip");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(zip.data()), zip.size());
    return path.string();
}

void BM_ListSetArchive(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    const std::string path = write_set(members);
    for (auto _ : state) {
        zip_cache_clear(); // each listing reads the archive's directory, as a first check does
        SetFileNames names(nullptr, nullptr);
        names.add_archive(path.c_str());
        if (names.count() != members) state.SkipWithError("wrong member count");
        benchmark::DoNotOptimize(names.count());
    }
    zip_cache_clear();
    fs::remove(path);
    state.SetItemsProcessed(state.iterations() * members);
}
BENCHMARK(BM_ListSetArchive)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

} // namespace
