// A cartridge set with 64 MB of sprite ROM in one deflated ZIP, and the time zlib alone takes to inflate its
// members. "write <out dir> <demonstration rom dir>" writes <out dir>/garoup.zip from the demonstration's
// raster cartridge (its program, fix, sound program and sample files) and sprite tiles drawn here, and copies
// the BIOS set beside it; "inflate <zip>" inflates every member in this process and prints the best time.
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/rom/zip_builder.h"

namespace {

namespace fs = std::filesystem;

constexpr u32 MB = 1u << 20;
constexpr u32 SPRITE_BYTES = 64 * MB;
constexpr int SPRITE_FILES = 8; // pairs of files, each pair 16 MB of interleaved bytes
constexpr u32 TILE_BYTES = 128;
constexpr const char* GAME = "garoup"; // a record whose real set holds 64 MB of sprites

std::vector<u8> read_file(const fs::path& path) {
    std::vector<u8> data;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return data;
    std::fseek(f, 0, SEEK_END);
    data.resize(size_t(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(data.data(), 1, data.size(), f) != data.size()) data.clear();
    std::fclose(f);
    return data;
}

// One 16 x 16 tile of pens in the cartridge's planar form: the right half's rows first, then the left
// half's, each row four plane bytes in the order 0, 2, 1, 3, bit x for pixel x of the half.
void encode_tile(const u8 (&pens)[16][16], u8* out) {
    std::memset(out, 0, TILE_BYTES);
    constexpr int plane_byte[4] = {0, 2, 1, 3};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            u8* row = out + (x < 8 ? 64 : 0) + 4 * y;
            for (int p = 0; p < 4; ++p)
                if (pens[y][x] >> p & 1) row[plane_byte[p]] |= u8(1u << (x & 7));
        }
}

// Tiles like a game's: transparent space around shaded shapes, outlines, dithering, some empty tiles, and
// a share of tiles repeated with other colours, as animation frames and palette swaps make them.
std::vector<u8> sprite_region() {
    std::vector<u8> region(SPRITE_BYTES);
    std::minstd_rand random(1999);
    auto below = [&](int n) { return int(random() % u32(n)); };
    const u32 tiles = SPRITE_BYTES / TILE_BYTES;
    for (u32 t = 0; t < tiles; ++t) {
        u8* out = region.data() + size_t{t} * TILE_BYTES;
        const int kind = below(16);
        if (kind == 0 && below(2)) continue; // empty
        if (kind == 1 && t >= 64) {          // an earlier tile again, some of its pens changed
            const u8* earlier = region.data() + size_t{t - 1 - u32(below(63))} * TILE_BYTES;
            std::memcpy(out, earlier, TILE_BYTES);
            if (below(2)) out[below(TILE_BYTES)] ^= u8(1u << below(8));
            continue;
        }
        u8 pens[16][16]{};
        const int cx = below(24) - 4, cy = below(24) - 4, rx = 6 + below(12), ry = 6 + below(12);
        const int base = 1 + below(8), noise = below(4), grain = 2 + below(4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int dx = x - cx, dy = y - cy;
                const int d = dx * dx * ry * ry + dy * dy * rx * rx, r = rx * rx * ry * ry;
                if (d > r) continue;
                int pen = base + (4 * d) / (r + 1) + ((x + y) & 1 && noise > 1 ? 1 : 0);
                if (d * 10 > r * 8) pen = 15;                             // the outline
                if (noise >= 1 && below(grain) == 0) pen = 1 + below(15); // texture
                pens[y][x] = u8(std::min(pen, 15));
            }
        encode_tile(pens, out);
    }
    return region;
}

bool write_set(const fs::path& out_dir, const fs::path& demo) {
    const fs::path cart = demo / "neodrift";
    std::vector<ZipMember> members;
    for (const char* role : {"p1", "s1", "m1", "v1", "v21"}) {
        std::vector<u8> data = read_file(cart / (std::string("neodrift_") + role + ".rom"));
        if (data.empty()) {
            std::fprintf(stderr, "no %s in %s\n", role, cart.c_str());
            return false;
        }
        members.push_back({std::string(GAME) + "_" + role + ".rom", std::move(data), true});
    }
    // Each pair of files holds 16 MB of the region, the first file its even bytes, the second its odd ones.
    const std::vector<u8> region = sprite_region();
    const u32 pair_bytes = SPRITE_BYTES / (SPRITE_FILES / 2);
    for (int file = 0; file < SPRITE_FILES; ++file) {
        std::vector<u8> data(pair_bytes / 2);
        const u8* from = region.data() + size_t(file / 2) * pair_bytes + (file & 1);
        for (u32 i = 0; i < data.size(); ++i) data[i] = from[2 * size_t{i}];
        members.push_back(
            {std::string(GAME) + "_c" + std::to_string(file + 1) + ".rom", std::move(data), true});
    }
    fs::create_directories(out_dir);
    const std::vector<u8> zip = build_zip(members);
    write_bytes(out_dir / (std::string(GAME) + ".zip"), zip);
    std::error_code ec;
    fs::copy(demo / "neogeo", out_dir / "neogeo",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "cannot copy the BIOS set: %s\n", ec.message().c_str());
        return false;
    }
    u64 rom_bytes = 0;
    for (const ZipMember& m : members) rom_bytes += m.data.size();
    std::printf("%s.zip: %zu members, %llu bytes of ROM in %zu bytes\n", GAME, members.size(),
                static_cast<unsigned long long>(rom_bytes), zip.size());
    return true;
}

// Walks the central directory and inflates each member from its local header, into one reused buffer.
bool inflate_all(const std::vector<u8>& zip, u64& out_bytes) {
    if (zip.size() < 22) return false;
    size_t end = zip.size() - 22;
    while (end > 0 && !(zip[end] == 0x50 && zip[end + 1] == 0x4b && zip[end + 2] == 5 && zip[end + 3] == 6))
        --end;
    auto le16 = [&](size_t at) { return u32(zip[at] | zip[at + 1] << 8); };
    auto le32 = [&](size_t at) { return le16(at) | le16(at + 2) << 16; };
    const u32 entries = le16(end + 10);
    size_t at = le32(end + 16);
    std::vector<u8> out;
    out_bytes = 0;
    for (u32 i = 0; i < entries; ++i) {
        const u32 packed = le32(at + 20), size = le32(at + 24), local = le32(at + 42);
        at += 46 + le16(at + 28) + le16(at + 30) + le16(at + 32);
        const size_t data = local + 30 + le16(local + 26) + le16(local + 28);
        out.resize(size);
        z_stream s{};
        if (inflateInit2(&s, -MAX_WBITS) != Z_OK) return false;
        s.next_in = const_cast<u8*>(zip.data() + data);
        s.avail_in = packed;
        s.next_out = out.data();
        s.avail_out = size;
        const int result = inflate(&s, Z_FINISH);
        inflateEnd(&s);
        if (result != Z_STREAM_END) return false;
        out_bytes += size;
    }
    return true;
}

int inflate_command(const char* path) {
    const std::vector<u8> zip = read_file(path);
    double best = 1e9;
    u64 bytes = 0;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (!inflate_all(zip, bytes)) {
            std::fprintf(stderr, "%s does not inflate\n", path);
            return 1;
        }
        best = std::min(
            best,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("inflate %llu bytes: %.1f ms\n", static_cast<unsigned long long>(bytes), best);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) return write_set(argv[2], argv[3]) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "inflate") == 0) return inflate_command(argv[2]);
    std::fprintf(stderr, "usage: cart_zip write <out dir> <demo rom dir> | cart_zip inflate <zip>\n");
    return 2;
}
