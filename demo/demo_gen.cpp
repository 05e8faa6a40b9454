// Makes the demonstration cartridge's data files (fix and sprite tiles, samples, the sprite y-zoom table) and
// packs assembled pieces into ROM images of a fixed size.
//   demo_gen assets <directory>            writes ng-lo.rom, ng-sfix.rom, s1.rom, c1.rom, c2.rom, v1.rom
//   demo_gen pack <out> <size> <file>@<offset>...   a zero-filled image with each file copied to its offset
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo_font.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

bool write_file(const std::string& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out) std::fprintf(stderr, "demo_gen: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

bool read_file(const std::string& path, Bytes& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// ---- the sprite y-zoom table: row z lists the source lines kept at vertical zoom z
std::uint8_t bitreverse8(unsigned v) {
    std::uint8_t r = 0;
    for (int b = 0; b < 8; ++b)
        if (v & (1u << b)) r |= static_cast<std::uint8_t>(0x80 >> b);
    return r;
}

Bytes yzoom_table() {
    Bytes table(65536, 0xff);
    for (unsigned z = 0; z < 256; ++z) {
        std::vector<std::uint8_t> row;
        for (unsigned i = 0; i <= z; ++i) row.push_back(bitreverse8(i) ^ 0x88);
        std::sort(row.begin(), row.end());
        std::copy(row.begin(), row.end(), table.begin() + z * 256);
    }
    return table;
}

// ---- tiles
using Tile16 = std::array<std::array<std::uint8_t, 16>, 16>;
using Tile8 = std::array<std::array<std::uint8_t, 8>, 8>;

// A fix tile: 32 bytes, four columns of eight row bytes (pixels 4-5, 6-7, 0-1, 2-3), the left pixel of
// each pair in the low nibble.
void put_fix_tile(Bytes& rom, unsigned code, const Tile8& t) {
    static constexpr int column_base[4] = {16, 24, 0, 8};
    std::uint8_t* out = rom.data() + code * 32;
    for (int y = 0; y < 8; ++y)
        for (int pair = 0; pair < 4; ++pair)
            out[column_base[pair] + y] =
                static_cast<std::uint8_t>(t[y][2 * pair] | (t[y][2 * pair + 1] << 4));
}

// A glyph with a dark shadow one pixel to the lower right: pen 1 letter, pen 2 shadow.
Tile8 glyph_tile(const DemoGlyph& g) {
    Tile8 t{};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x)
            if (g.rows[y][x] == '#') {
                if (y + 1 < 8 && x + 2 < 8 && t[y + 1][x + 2] == 0) t[y + 1][x + 2] = 2;
                t[y][x + 1] = 1;
            }
    return t;
}

// Fix tiles 0x20-0x5f hold the letters; tiles 0x100 + 4k to 0x103 + 4k the k-th letter at double size
// (top left, bottom left, top right, bottom right), shaded from pen 3 at the top to pen 9 at the bottom.
Bytes fix_rom(bool big_letters) {
    Bytes rom(0x20000, 0);
    for (const DemoGlyph& g : demo_glyphs)
        put_fix_tile(rom, static_cast<unsigned char>(g.code), glyph_tile(g));
    Tile8 solid{};
    for (auto& row : solid) row.fill(1);
    put_fix_tile(rom, 0xff, solid);
    if (!big_letters) return rom;
    unsigned k = 0;
    for (const DemoGlyph& g : demo_glyphs) {
        std::array<std::array<std::uint8_t, 16>, 16> big{};
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x) {
                if (g.rows[y][x] != '#') continue;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const int py = 1 + 2 * y + dy, px = 3 + 2 * x + dx;
                        big[py][px] = static_cast<std::uint8_t>(3 + py / 2);
                        if (big[py + 1][px + 1] == 0) big[py + 1][px + 1] = 2;
                    }
            }
        for (int quarter = 0; quarter < 4; ++quarter) {
            Tile8 t{};
            const int ox = (quarter / 2) * 8, oy = (quarter % 2) * 8;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) t[y][x] = big[oy + y][ox + x];
            put_fix_tile(rom, 0x100 + 4 * k + quarter, t);
        }
        ++k;
    }
    return rom;
}

// A sprite tile in the cartridge's order: 64 bytes for pixels 8-15 of the 16 rows, then 64 for pixels 0-7;
// each row half is four bytes whose bit x carries bits 0, 2, 1, 3 of pixel x's pen.
void put_sprite_tile(Bytes& region, unsigned code, const Tile16& t) {
    std::uint8_t* out = region.data() + code * 128;
    for (int half = 0; half < 2; ++half)
        for (int y = 0; y < 16; ++y) {
            std::uint8_t s[4] = {};
            for (int x = 0; x < 8; ++x) {
                const std::uint8_t pen = t[y][x + (half == 0 ? 8 : 0)];
                if (pen & 1) s[0] |= static_cast<std::uint8_t>(1 << x);
                if (pen & 2) s[2] |= static_cast<std::uint8_t>(1 << x);
                if (pen & 4) s[1] |= static_cast<std::uint8_t>(1 << x);
                if (pen & 8) s[3] |= static_cast<std::uint8_t>(1 << x);
            }
            std::memcpy(out + half * 64 + 4 * y, s, 4);
        }
}

std::uint8_t clamp_pen(double v) { return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v), 1, 15)); }

// Ground: a grassy crest over earth with stones; the two variants alternate to make a 32-pixel period.
Tile16 ground_top(int variant) {
    Tile16 t{};
    for (int x = 0; x < 16; ++x) {
        const int bump = (x + 5 * variant) % 8, crest = 2 + (bump < 4 ? bump : 7 - bump) / 2;
        for (int y = crest; y < 16; ++y) {
            const int depth = y - crest;
            if (depth < 4)
                t[y][x] = static_cast<std::uint8_t>(depth < 1 ? 3 : 2);
            else
                t[y][x] =
                    static_cast<std::uint8_t>(((x * 7 + y * 5 + variant * 3) % 9 == 0) ? 6 : 4 + (x + y) % 2);
        }
        if (variant == 1 && (x == 11 || x == 12)) t[crest - 1][x] = 7;
    }
    return t;
}

Tile16 ground_fill(int variant) {
    Tile16 t{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int h = (x * 13 + y * 7 + variant * 29) % 23;
            t[y][x] = static_cast<std::uint8_t>(h == 0 || h == 1 ? 6 : (h < 6 ? 5 : 4));
        }
    return t;
}

// The player's ship points right; its exhaust flickers over the four animation frames.
Tile16 ship(int frame) {
    Tile16 t{};
    for (int y = 0; y < 16; ++y) {
        const double dy = std::fabs(y - 7.5);
        const int length = static_cast<int>(12 - dy * 1.5);
        for (int x = 3; x < 3 + length && x < 16; ++x)
            t[y][x] = clamp_pen(2 + (x - 3) / 2.0 + (y < 7 ? 2 : 0));
        if (dy < 2) {
            const int flame = 1 + (frame * 3 + 1) % 4;
            for (int x = 3 - flame; x < 3; ++x)
                if (x >= 0) t[y][x] = static_cast<std::uint8_t>(12 + (x + frame) % 3);
        }
    }
    t[6][10] = t[6][11] = 15;
    return t;
}

// A gem turning about its vertical axis.
Tile16 gem(int frame) {
    static constexpr double widths[4] = {7.0, 4.5, 1.5, 4.5};
    Tile16 t{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double w = widths[frame] * (1.0 - std::fabs(y - 7.5) / 8.0), dx = x - 7.5;
            if (std::fabs(dx) <= w) t[y][x] = clamp_pen(8 + dx / (w + 0.5) * 5 - (y - 7.5) / 3);
        }
    return t;
}

Tile16 orb() {
    Tile16 t{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double dx = x - 7.5, dy = y - 7.5;
            if (dx * dx + dy * dy > 60) continue;
            const double light = std::hypot(dx + 3, dy + 3);
            t[y][x] = clamp_pen(15 - light * 1.2);
        }
    return t;
}

// A star whose rays grow and shrink over eight frames.
Tile16 star(int frame) {
    Tile16 t{};
    const int ray = 1 + (frame < 4 ? frame : 7 - frame) * 2;
    for (int d = -ray; d <= ray; ++d) {
        const std::uint8_t pen = static_cast<std::uint8_t>(15 - std::abs(d) * 12 / (ray + 1));
        t[7][7 + d] = std::max(t[7][7 + d], pen);
        t[7 + d][7] = std::max(t[7 + d][7], pen);
    }
    return t;
}

Bytes sprite_region() {
    Bytes region(0x100000, 0);
    put_sprite_tile(region, 1, ground_top(0));
    put_sprite_tile(region, 2, ground_fill(0));
    put_sprite_tile(region, 3, ground_top(1));
    put_sprite_tile(region, 4, ground_fill(1));
    for (int f = 0; f < 4; ++f) put_sprite_tile(region, 8 + f, ship(f));
    for (int f = 0; f < 4; ++f) put_sprite_tile(region, 12 + f, gem(f));
    put_sprite_tile(region, 16, orb());
    for (int f = 0; f < 8; ++f) put_sprite_tile(region, 24 + f, star(f));
    return region;
}

// ---- samples
// ADPCM-A: 12-bit accumulator that wraps, Dialogic step sizes, each nibble chosen to follow the wave.
Bytes encode_adpcm_a(const std::vector<double>& wave) {
    static constexpr int steps[49] = {16,  17,  19,  21,  23,  25,   28,   31,   34,   37,  41,  45,  50,
                                      55,  60,  66,  73,  80,  88,   97,   107,  118,  130, 143, 157, 173,
                                      190, 209, 230, 253, 279, 307,  337,  371,  408,  449, 494, 544, 598,
                                      658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
    static constexpr int adjust[8] = {-1, -1, -1, -1, 2, 5, 7, 9};
    Bytes out((wave.size() + 1) / 2, 0);
    int acc = 0, index = 0;
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const int target = static_cast<int>(std::lround(std::clamp(wave[i], -1.0, 1.0) * 2000));
        int best = 0, best_error = 1 << 30, best_acc = 0;
        for (int n = 0; n < 16; ++n) {
            int delta = steps[index] * ((n & 7) * 2 + 1) / 8;
            if (n & 8) delta = -delta;
            const int next = acc + delta;
            if (next < -2048 || next > 2047) continue;
            const int error = std::abs(next - target);
            if (error < best_error) best = n, best_error = error, best_acc = next;
        }
        acc = best_acc;
        index = std::clamp(index + adjust[best & 7], 0, 48);
        out[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? best << 4 : best);
    }
    return out;
}

// Delta-T: a 16-bit accumulator with an adaptive step between 127 and 24576.
Bytes encode_delta_t(const std::vector<double>& wave) {
    static constexpr int value_factor[8] = {1, 3, 5, 7, 9, 11, 13, 15};
    static constexpr int step_factor[8] = {57, 57, 57, 57, 77, 102, 128, 153};
    Bytes out((wave.size() + 1) / 2, 0);
    int acc = 0, step = 127;
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const int target = static_cast<int>(std::lround(std::clamp(wave[i], -1.0, 1.0) * 30000));
        int best = 0, best_error = 1 << 30, best_acc = 0;
        for (int n = 0; n < 16; ++n) {
            int delta = value_factor[n & 7] * step / 8;
            if (n & 8) delta = -delta;
            const int next = std::clamp(acc + delta, -32768, 32767);
            const int error = std::abs(next - target);
            if (error < best_error) best = n, best_error = error, best_acc = next;
        }
        acc = best_acc;
        step = std::clamp(step * step_factor[best & 7] / 64, 127, 24576);
        out[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? best << 4 : best);
    }
    return out;
}

constexpr double pi = 3.14159265358979323846;

// Sample memory: a drum at 0 and a hi-hat at 0x1000 (ADPCM-A, 18,519 samples a second), a chime at 0x8000
// (Delta-T at 11,025 samples a second). Each lies in whole 256-byte units, which the sound program names.
Bytes sample_rom() {
    Bytes rom(0x80000, 0);
    const double a_rate = 8000000.0 / 144 / 3;
    std::vector<double> drum(0x1000 * 2 - 2), hat(0x800 * 2 - 2), chime(0x2000 * 2 - 2);
    double phase = 0;
    for (std::size_t i = 0; i < drum.size(); ++i) {
        const double t = i / a_rate;
        phase += 2 * pi * (45 + 140 * std::exp(-t * 30)) / a_rate;
        drum[i] = 0.9 * std::sin(phase) * std::exp(-t * 9);
    }
    std::uint32_t noise = 0x12345;
    for (std::size_t i = 0; i < hat.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        const double t = i / a_rate, white = ((noise >> 16) & 0x7fff) / 16384.0 - 1.0;
        hat[i] = 0.6 * white * std::exp(-t * 25);
    }
    for (std::size_t i = 0; i < chime.size(); ++i) {
        const double t = i / 11025.0;
        chime[i] = (0.5 * std::sin(2 * pi * 880 * t) + 0.3 * std::sin(2 * pi * 1320 * t) +
                    0.15 * std::sin(2 * pi * 2640 * t)) *
                   std::exp(-t * 2.5) * std::min(1.0, t * 400);
    }
    const Bytes d = encode_adpcm_a(drum), h = encode_adpcm_a(hat), c = encode_delta_t(chime);
    std::copy(d.begin(), d.end(), rom.begin());
    std::copy(h.begin(), h.end(), rom.begin() + 0x1000);
    std::copy(c.begin(), c.end(), rom.begin() + 0x8000);
    return rom;
}

int make_assets(const std::string& dir) {
    const Bytes zoom = yzoom_table();
    const unsigned long crc = crc32(0, zoom.data(), static_cast<uInt>(zoom.size()));
    if (crc != 0xe09e253c) {
        std::fprintf(stderr, "demo_gen: y-zoom table has CRC %08lx\n", crc);
        return 1;
    }
    const Bytes sprites = sprite_region();
    Bytes c1(sprites.size() / 2), c2(sprites.size() / 2);
    for (std::size_t i = 0; i < c1.size(); ++i) c1[i] = sprites[2 * i], c2[i] = sprites[2 * i + 1];
    const bool ok = write_file(dir + "/ng-lo.rom", zoom) &&
                    write_file(dir + "/ng-sfix.rom", fix_rom(false)) &&
                    write_file(dir + "/s1.rom", fix_rom(true)) && write_file(dir + "/c1.rom", c1) &&
                    write_file(dir + "/c2.rom", c2) && write_file(dir + "/v1.rom", sample_rom());
    return ok ? 0 : 1;
}

int pack(int argc, char** argv) {
    const unsigned long size = std::strtoul(argv[3], nullptr, 0);
    Bytes image(size, 0);
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t at = arg.rfind('@');
        Bytes piece;
        if (at == std::string::npos || !read_file(arg.substr(0, at), piece)) {
            std::fprintf(stderr, "demo_gen: cannot read %s\n", arg.c_str());
            return 1;
        }
        const unsigned long offset = std::strtoul(arg.c_str() + at + 1, nullptr, 0);
        if (offset > size || piece.size() > size - offset) {
            std::fprintf(stderr, "demo_gen: %s does not fit in %lu bytes\n", arg.c_str(), size);
            return 1;
        }
        std::copy(piece.begin(), piece.end(), image.begin() + offset);
    }
    return write_file(argv[2], image) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "assets") == 0) return make_assets(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "pack") == 0) return pack(argc, argv);
    std::fprintf(stderr,
                 "usage: demo_gen assets <directory> | demo_gen pack <out> <size> <file>@<offset>...\n");
    return 2;
}
