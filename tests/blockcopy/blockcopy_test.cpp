// Every copy loop against a per-pixel model written straight from the mapping and the pixel rules, over
// random rectangles, flips, skips, keys and priority bytes; the margins around the rectangle must stay as
// they were.
#include "blockcopy/operations.h"

#include <gtest/gtest.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <optional>
#include <random>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace {

// Runs the blockcopy templates and a slow reference loop on equal buffers and demands the same
// pixels and priority bytes from both. random_scene draws the inputs, run_case hands them to both
// sides, and all_forms with its two callers goes through the combinations of width, source,
// colour, priority and geometry. Blend rows, shadow table and pen actions are global state in
// draw_shared, so build_tables has to run before scenes are compared. Further tests check fixed
// expected values, or place bytes on protected pages to show what a copy leaves unread.
enum class OpKind { opaque, keypen, keymask, keycolor, penaction, ormix, alphapen, alphaall };

// One random input, which run_case passes to the model as it is and to the copy as a BlockCopy
// plus an operation. Widths, heights and skips count pens while src_modulo counts bytes, so a row
// of 24 nibble pens takes at least 12 bytes.
struct Scene {
    // Element: stored rows of bytes.
    s32 src_width, src_height, src_modulo;
    std::vector<u8> src;
    s32 skip_left, skip_top, dst_width, dst_height;
    bool flip_x, flip_y;
    std::vector<u32> pens;
    u32 color_base;
    u32 pri_mask;
    s32 key_pen, alpha_pen;
    u32 key_mask, key_color;
    std::vector<u16> game_lut;
};

constexpr int kMargin = 5;
// A row is 40 pixels and a margin on both sides, 50 in all. random_scene makes no rectangle larger
// than 24 by 24, so a correct copy never reaches the margins.
constexpr int kDstW = 40, kDstH = 40, kPitch = kDstW + 2 * kMargin;

AlphaTable alpha_table;
std::vector<u16> shadow_storage;

void build_tables(int src_row, int dst_row) {
    // The rows run to 256 inclusive because that is full weight: 256 * 255 >> 8 is 255, which
    // returns a channel unchanged. Row 128 turns 31 into 15, and row 0 turns everything into 0.
    for (int r = 0; r <= 256; ++r)
        for (int c = 0; c < 256; ++c) alpha_table[r][c] = static_cast<u8>((r * c) >> 8);
    draw_shared.alpha_src_row = alpha_table[src_row].data();
    draw_shared.alpha_dst_row = alpha_table[dst_row].data();
    // Value 0 maps to 0x1003 and value 1 to 0x100a. The entries cover all 8-bit pixels but only
    // the start of the 16-bit range; model_shadow returns values from 300 up as they are.
    shadow_storage.resize(300);
    for (size_t v = 0; v < shadow_storage.size(); ++v) shadow_storage[v] = static_cast<u16>(v * 7 + 0x1003);
    draw_shared.shadow_table = shadow_storage;
}

u32 model_shadow(u32 v) { return v < shadow_storage.size() ? shadow_storage[v] : v; }

u32 model_blend(int bits, u32 colour, u32 dest) {
    const u8* s = draw_shared.alpha_src_row;
    const u8* d = draw_shared.alpha_dst_row;
    // A 16-bit pixel has three channels of 5 bits and a 32-bit pixel three of 8. Whatever lies
    // above the third channel, bit 15 or the top byte, does not enter the sum.
    const int w = bits == 16 ? 5 : 8;
    const u32 m = (1u << w) - 1;
    u32 sum = 0;
    // The channel sums are added without a clamp, so an overflow carries into the next channel: 31
    // + 31 at full weights gives 62, which sets bit 5.
    for (int ch = 0; ch < 3; ++ch)
        sum += (u32{s[(colour >> (ch * w)) & m]} << (ch * w)) + (u32{d[(dest >> (ch * w)) & m]} << (ch * w));
    return sum;
}

// The pen that destination pixel (i, j) of the rectangle shows, read the naive way.
u32 model_pen(const Scene& s, bool nibble, bool swapped, int i, int j) {
    int row, pos;
    if (!swapped) {
        // A flip counts the skip from the far edge: with a width of 8 and skip_left 2, column 0
        // shows position 5 and column 1 position 4.
        row = s.flip_y ? s.src_height - s.skip_top - 1 - j : s.skip_top + j;
        pos = s.flip_x ? s.src_width - s.skip_left - 1 - i : s.skip_left + i;
    } else {
        // With swapped axes the destination column selects the stored row and the destination row
        // the position in it. The flips and skips stay with the destination axis, so src_width now
        // bounds the rows.
        row = s.flip_x ? s.src_width - s.skip_left - 1 - i : s.skip_left + i;
        pos = s.flip_y ? s.src_height - s.skip_top - 1 - j : s.skip_top + j;
    }
    // The even position is the low nibble: position 5 is the high nibble of byte 2.
    const u8 b = s.src[row * s.src_modulo + (nibble ? pos / 2 : pos)];
    return nibble ? (pos % 2 ? b >> 4 : b & 15) : b;
}

template <typename Px>
void model(const Scene& s, OpKind op, int bits, bool nibble, bool raw, bool pri, bool swapped, Px* dst,
           u8* prio) {
    for (int j = 0; j < s.dst_height; ++j) {
        for (int i = 0; i < s.dst_width; ++i) {
            const u32 pen = model_pen(s, nibble, swapped, i, j);
            // A raw colour is the base plus the pen in 32-bit arithmetic, which may wrap; the cast
            // to the pixel type cuts it later.
            auto colour = [&](u32 p) { return raw ? s.color_base + p : s.pens[p]; };
            Px& d = dst[(j + kMargin) * kPitch + i + kMargin];
            u8& p = prio[(j + kMargin) * kPitch + i + kMargin];
            // An empty value without a shadow means that the operation leaves this pixel out.
            std::optional<u32> value;
            bool shadow = false;
            switch (op) {
            case OpKind::opaque: value = colour(pen); break;
            case OpKind::keypen:
                // The comparison is made in 64 signed bits, so a key of -1 or 256 matches no pen
                // and everything is drawn.
                if (s64{pen} != s.key_pen) value = colour(pen);
                break;
            case OpKind::keymask:
                // The mask has 32 bits and larger pens wrap around: pen 40 tests bit 8.
                if (!((s.key_mask >> (pen % 32)) & 1)) value = colour(pen);
                break;
            case OpKind::keycolor:
                if (s.game_lut[pen] != s.key_color) value = colour(pen);
                break;
            case OpKind::penaction:
                // The key is tested before the action table, so a key pen is left out whatever its
                // action. An action other than 1 or 2 also draws nothing.
                if (s64{pen} == s.key_pen) break;
                if (draw_shared.penaction_table[pen] == 1) value = colour(pen);
                if (draw_shared.penaction_table[pen] == 2) shadow = true;
                break;
            case OpKind::ormix:
                if (s64{pen} != s.key_pen) value = d | colour(pen);
                break;
            case OpKind::alphapen:
                if (s64{pen} == s.key_pen) break;
                // Only the alpha pen is blended; other pens are copied solid. If the key and the
                // alpha pen are equal, the key has already won.
                value = s64{pen} == s.alpha_pen ? model_blend(bits, colour(s.alpha_pen), d) : colour(pen);
                break;
            case OpKind::alphaall:
                if (s64{pen} != s.key_pen) value = model_blend(bits, colour(pen), d);
                break;
            }
            // A left-out pixel changes neither the destination nor its priority byte, unlike a
            // held-back one below.
            if (!value && !shadow) continue;
            // The low five bits of the priority byte select a bit of the mask, and a set bit holds
            // the pixel back. A byte of 0x21 tests bit 1, as 0x01 does.
            const bool held = pri && ((s.pri_mask >> (p % 32)) & 1);
            if (shadow) {
                // A shadow darkens what is already in the destination. A byte that carries bit 7
                // sends the pixel through the table twice.
                if (!held)
                    d = static_cast<Px>(pri && (p & 0x80) ? model_shadow(model_shadow(d)) : model_shadow(d));
                // The mark is written even for a held-back pixel, and the lower seven bits
                // survive: 0x01 becomes 0x81. With marking disabled, bit 7 is cleared instead.
                if (pri) p = static_cast<u8>((p & 0x7f) | (draw_shared.shadow_mark_disabled ? 0 : 0x80));
                continue;
            }
            // A pixel drawn over a marked byte takes the shadow of its new value, and the next
            // line then clears the mark. Testing bit 7 after that update would lose the shadow.
            if (!held) d = static_cast<Px>(pri && (p & 0x80) ? model_shadow(*value) : *value);
            // The code is merged into bits 0-6 rather than stored over them, so 0x40 becomes 0x5f.
            // This happens to held-back pixels too.
            if (pri) p = static_cast<u8>((p & 0x7f) | 0x1f);
        }
    }
}

Scene random_scene(std::mt19937& rng, bool nibble, OpKind op) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Scene s{};
    s.src_width = pick(1, 24);
    s.src_height = pick(1, 24);
    // The buffer has the full 24 by 24 pens whatever the scene's size, because swapped geometry
    // uses the width as a count of rows and the height as a count of positions.
    const int stored_rows = 24, positions = 24;
    s.src_modulo = (nibble ? positions / 2 : positions) + pick(0, 3);
    s.src.resize(static_cast<size_t>(stored_rows * s.src_modulo));
    const int pen_range = nibble ? 255 : pick(0, 1) ? 255 : 7; // few pens make keys hit often
    for (auto& b : s.src) b = static_cast<u8>(nibble ? pick(0, 255) : pick(0, pen_range));
    // The size is drawn before the skips, so that skip plus size never exceeds the source. A size
    // of 0 is allowed and must leave the destination unchanged.
    s.dst_width = pick(0, s.src_width);
    s.dst_height = pick(0, s.src_height);
    s.skip_left = pick(0, s.src_width - s.dst_width);
    s.skip_top = pick(0, s.src_height - s.dst_height);
    s.flip_x = pick(0, 1);
    s.flip_y = pick(0, 1);
    s.pens.resize(256);
    for (auto& p : s.pens) p = static_cast<u32>(rng());
    // The random bases make the 32-bit sum wrap at times and reach far beyond the 8-bit and 16-bit
    // pixel widths.
    s.color_base = pick(0, 1) ? 0x180 : static_cast<u32>(rng());
    s.pri_mask = pick(0, 3) ? static_cast<u32>(rng()) : (pick(0, 1) ? 0 : ~0u);
    const int key_choice = pick(0, 9);
    // Three draws in ten use an awkward key: 256 and -1 lie outside every pen, and 32 is a pen
    // only for byte sources with the wide range. The others fall among the low pens, where hits
    // are frequent.
    s.key_pen = key_choice == 0   ? 256
                : key_choice == 1 ? -1
                : key_choice == 2 ? 32
                                  : pick(0, nibble ? 15 : 7);
    s.alpha_pen = pick(0, nibble ? 15 : 7);
    s.key_mask = static_cast<u32>(rng());
    s.game_lut.resize(256);
    for (auto& e : s.game_lut) e = static_cast<u16>(pick(0, 3));
    // The table entries are 16 bits wide, so a key of 0x10000 equals none of them and nothing is
    // left out.
    s.key_color = pick(0, 4) ? pick(0, 3) : 0x10000;
    (void)op;
    return s;
}

template <int Bits, Source S, typename Op, Colour C, Priority P, Geometry G>
void run_case(std::mt19937& rng, OpKind kind, int rounds) {
    using Px = Pixel<Bits>;
    for (int round = 0; round < rounds; ++round) {
        Scene s = random_scene(rng, S == Source::nibble, kind);
        for (auto& a : draw_shared.penaction_table)
            a = static_cast<u8>(std::uniform_int_distribution<int>(0, 4)(rng));
        // Besides 1 and 2 the table holds 0, 3, 4 and this 255, which checks that unknown actions
        // draw nothing.
        draw_shared.penaction_table[7] = 255;
        std::vector<Px> dst(kPitch * (kDstH + 2 * kMargin));
        std::vector<u8> pri(dst.size());
        for (auto& d : dst) d = static_cast<Px>(rng() % 280); // some pixels have shadow entries, some not
        for (auto& p : pri) p = static_cast<u8>(rng());
        // Model and copy start from the same random contents. Since the whole buffers are compared
        // afterwards, a stray write into a margin shows up as a difference.
        auto want = dst;
        auto want_pri = pri;
        model(s, kind, Bits, S == Source::nibble, C == Colour::raw, P == Priority::on, G == Geometry::swapxy,
              want.data(), want_pri.data());

        BlockCopy<Bits> a;
        a.src_origin = s.src.data();
        a.src_width = s.src_width;
        a.src_height = s.src_height;
        a.src_modulo = s.src_modulo;
        a.skip_left = s.skip_left;
        a.skip_top = s.skip_top;
        a.flip_x = s.flip_x;
        a.flip_y = s.flip_y;
        a.dst_start = dst.data() + kMargin * kPitch + kMargin;
        a.dst_width = s.dst_width;
        a.dst_height = s.dst_height;
        a.dst_modulo = kPitch;
        a.pens = s.pens.data();
        a.color_base = s.color_base;
        a.pri_start = pri.data() + kMargin * kPitch + kMargin;
        a.pri_mask = s.pri_mask;
        // The operations take different constructor arguments, so the choice is made at compile
        // time; those not named here are built from the key pen alone.
        Op op = [&] {
            if constexpr (std::is_same_v<Op, Opaque>)
                return Opaque{};
            else if constexpr (std::is_same_v<Op, KeyMask>)
                return KeyMask{s.key_mask};
            else if constexpr (std::is_same_v<Op, KeyColor>)
                return KeyColor{s.game_lut.data(), s.key_color};
            else if constexpr (std::is_same_v<Op, AlphaPen>)
                return AlphaPen{s.key_pen, s.alpha_pen};
            else
                return Op{s.key_pen};
        }();
        blockcopy<Bits, S, Op, C, P, G>(a, op);
        // A failed ASSERT returns from run_case only, so the caller goes on with the next
        // combination.
        ASSERT_EQ(dst, want) << "round " << round << " w" << s.dst_width << " h" << s.dst_height << " fx"
                             << s.flip_x << " fy" << s.flip_y;
        ASSERT_EQ(pri, want_pri) << "round " << round;
        // The model has 0x1f written into it as the code, so the shared code must still be at its
        // default when the next round begins.
        ASSERT_EQ(draw_shared.priority_code, PRIORITY_CODE_DEFAULT);
    }
}

template <int Bits, typename Op>
void all_forms(OpKind kind, int rounds = 60) {
    // A fixed seed for each width and operation makes a failing round repeatable. One generator
    // serves all the combinations in turn, so adding or moving one changes the scenes of those
    // after it.
    std::mt19937 rng(1234 + Bits + static_cast<int>(kind));
    // The source cannot be deduced from an argument, which is why the calls below spell out
    // operator() with its template argument.
    auto for_source = [&]<Source S>() {
        run_case<Bits, S, Op, Colour::pens, Priority::off, Geometry::normal>(rng, kind, rounds);
        run_case<Bits, S, Op, Colour::raw, Priority::off, Geometry::normal>(rng, kind, rounds);
        run_case<Bits, S, Op, Colour::pens, Priority::on, Geometry::normal>(rng, kind, rounds);
        run_case<Bits, S, Op, Colour::raw, Priority::on, Geometry::normal>(rng, kind, rounds);
        run_case<Bits, S, Op, Colour::pens, Priority::off, Geometry::swapxy>(rng, kind, rounds);
        run_case<Bits, S, Op, Colour::raw, Priority::off, Geometry::swapxy>(rng, kind, rounds);
        run_case<Bits, S, Op, Colour::pens, Priority::on, Geometry::swapxy>(rng, kind, rounds);
        run_case<Bits, S, Op, Colour::raw, Priority::on, Geometry::swapxy>(rng, kind, rounds);
    };
    for_source.template operator()<Source::byte>();
    for_source.template operator()<Source::nibble>();
}

template <typename Op>
void every_width(OpKind kind) {
    // These operations do not blend, but the call also builds the shadow table that priority
    // drawing needs.
    build_tables(256, 0);
    all_forms<8, Op>(kind);
    all_forms<16, Op>(kind);
    all_forms<32, Op>(kind);
}

template <typename Op>
void direct_widths(OpKind kind) {
    // The weights give the colour alone, an even mix, a full sum that carries between channels,
    // and an uneven mix. There is no 8-bit run, as the blends work on 16-bit and 32-bit colours.
    for (auto rows : {std::pair{256, 0}, std::pair{128, 128}, std::pair{256, 256}, std::pair{192, 64}}) {
        build_tables(rows.first, rows.second);
        all_forms<16, Op>(kind, 25);
        all_forms<32, Op>(kind, 25);
    }
}

} // namespace

TEST(BlockCopy, OpaqueMatchesModel) { every_width<Opaque>(OpKind::opaque); }
TEST(BlockCopy, KeyPenMatchesModel) { every_width<KeyPen>(OpKind::keypen); }
TEST(BlockCopy, KeyMaskMatchesModel) { every_width<KeyMask>(OpKind::keymask); }
TEST(BlockCopy, KeyColorMatchesModel) { every_width<KeyColor>(OpKind::keycolor); }
TEST(BlockCopy, OrMixMatchesModel) { every_width<OrMix>(OpKind::ormix); }
TEST(BlockCopy, AlphaPenMatchesModel) { direct_widths<AlphaPen>(OpKind::alphapen); }
TEST(BlockCopy, AlphaAllMatchesModel) { direct_widths<AlphaAll>(OpKind::alphaall); }

TEST(BlockCopy, PenActionMatchesModelWithAndWithoutMarking) {
    draw_shared.shadow_mark_disabled = false;
    every_width<PenActionOp>(OpKind::penaction);
    // The flag is global, so the last line of the test puts it back for the tests that follow. A
    // failed round returns only from run_case, so that line is still reached.
    draw_shared.shadow_mark_disabled = true;
    every_width<PenActionOp>(OpKind::penaction);
    draw_shared.shadow_mark_disabled = false;
}

// Fixed cases from the hardware notes, so that the model itself is anchored.
TEST(BlockCopy, FlipsCountSkipsFromTheFarEdge) {
    std::vector<u8> src(8 * 8);
    for (int i = 0; i < 64; ++i) src[i] = static_cast<u8>(i);
    std::vector<u16> dst(3 * 4, 0xffff);
    BlockCopy<16> a;
    a.src_origin = src.data();
    a.src_width = a.src_height = a.src_modulo = 8;
    a.skip_left = 2;
    a.skip_top = 1;
    a.flip_x = a.flip_y = true;
    a.dst_start = dst.data();
    a.dst_width = 3;
    a.dst_height = 4;
    a.dst_modulo = 3;
    a.color_base = 0;
    blockcopy<16, Source::byte, Opaque, Colour::raw, Priority::off, Geometry::normal>(a, Opaque{});
    // Row j shows stored row 6 - j; column i shows position 5 - i.
    EXPECT_EQ(dst, (std::vector<u16>{53, 52, 51, 45, 44, 43, 37, 36, 35, 29, 28, 27}));
}

TEST(BlockCopy, ValuesAreCutToThePixelWidth) {
    const u8 pen = 1;
    const u32 pens[2] = {0, 0x12345678};
    // Copies a single pixel of pen 1 and returns what was stored, widened to 32 bits.
    auto one = [&]<int Bits, Colour C>(u32 base) {
        Pixel<Bits> d = 0;
        BlockCopy<Bits> a;
        a.src_origin = &pen;
        a.src_width = a.src_height = a.src_modulo = a.dst_width = a.dst_height = a.dst_modulo = 1;
        a.dst_start = &d;
        a.pens = pens;
        a.color_base = base;
        blockcopy<Bits, Source::byte, Opaque, C, Priority::off, Geometry::normal>(a, Opaque{});
        return u32{d};
    };
    EXPECT_EQ((one.template operator()<8, Colour::pens>(0)), 0x78u);
    EXPECT_EQ((one.template operator()<16, Colour::pens>(0)), 0x5678u);
    EXPECT_EQ((one.template operator()<32, Colour::pens>(0)), 0x12345678u);
    // Base 0x1ff plus pen 1 is 0x200, whose low byte is 0. Cutting the base before the addition
    // would give the same here, but the 16-bit case below has to keep the whole sum.
    EXPECT_EQ((one.template operator()<8, Colour::raw>(0x1ff)), 0x00u);
    EXPECT_EQ((one.template operator()<16, Colour::raw>(0x1ff)), 0x200u);
}

TEST(BlockCopy, BlendsCarryBetweenChannels) {
    struct Case {
        int src_row, dst_row, bits;
        u32 colour, dest, want;
    };
    // In the row with weights 192 and 64, the top channel is 0xff * 192 >> 8 = 0xbf plus 0x20 * 64
    // >> 8 = 0x08, which makes 0xc7. In the row with 0xffff, bit 15 belongs to no channel and
    // drops out.
    const Case cases[] = {
        {128, 128, 16, 0x7fff, 0x0000, 15 | 15 << 5 | 15 << 10},
        {128, 128, 16, 0x7fff, 0x7fff, 30 | 30 << 5 | 30 << 10},
        {256, 256, 16, 0x001f, 0x001f, 0x003e},
        {256, 256, 16, 0x7fff, 0x7fff, 0xfffe},
        {256, 0, 16, 0xffff, 0x1234, 0x7fff},
        {256, 256, 32, 0xff0000, 0x800000, 0x17f0000},
        {192, 64, 32, 0xff8040, 0x204080, 0xc77050},
        {256, 0, 32, 0xab123456, 0x00ffffff, 0x123456},
    };
    for (const Case& c : cases) {
        // The blend functions take their weights from draw_shared, so each case has to install its
        // rows first.
        build_tables(c.src_row, c.dst_row);
        EXPECT_EQ(c.bits == 16 ? blend_rgb555(c.colour, c.dest) : blend_rgb888(c.colour, c.dest), c.want)
            << std::hex << c.colour << " over " << c.dest;
    }
}

// Guard memory: pages that fault when touched hold the bytes that a pixel's outcome does not need, so a copy
// that reads them is caught.
namespace {

// A signal handler receives no pointer of the caller's, so the jump target has to be global and
// only one guarded call can run at a time.
sigjmp_buf guard_jump;
// Returning normally would repeat the faulting access, so the handler jumps out. The jump also
// restores the signal mask; otherwise the signal would stay blocked and the next fault would end
// the process.
void on_guard_fault(int) { siglongjmp(guard_jump, 1); }

struct GuardPages {
    static constexpr int kPages = 8;
    // Protection applies to whole pages, so the size comes from the system. This member must stay
    // ahead of base, whose initializer uses it.
    size_t page = size_t(sysconf(_SC_PAGESIZE));
    u8* base = static_cast<u8*>(
        mmap(nullptr, kPages* page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    GuardPages() {
        // The odd pages lose all access, so each even page is followed by one that faults.
        for (int i = 1; i < kPages; i += 2) mprotect(base + i * page, page, PROT_NONE);
    }
    ~GuardPages() { munmap(base, kPages * page); }
    // The last bytes of readable page n (0, 2, 4, 6); whatever lies past them faults.
    template <typename T>
    T* before_guard(int n, int count) {
        // Two u16 on page 4 occupy its last four bytes, and element 2 would be the first byte of
        // guarded page 5.
        return reinterpret_cast<T*>(base + (n + 1) * page) - count;
    }
};

// True when the call touched no guarded byte.
template <typename F>
bool touches_no_guard(F call) {
    // Systems differ in which of the two signals an access to a protected page raises, so both are
    // caught.
    struct sigaction fault {
    }, old_segv{}, old_bus{};
    fault.sa_handler = on_guard_fault;
    sigaction(SIGSEGV, &fault, &old_segv);
    sigaction(SIGBUS, &fault, &old_bus);
    bool clean = false;
    // The first return is 0 and runs the call; a fault returns here with 1 and clean still false.
    // The jump runs no destructors, so the call must not own anything that needs one.
    if (sigsetjmp(guard_jump, 1) == 0) {
        call();
        clean = true;
    }
    // Both paths come through here, so a fault elsewhere in the program meets its previous handler
    // again.
    sigaction(SIGSEGV, &old_segv, nullptr);
    sigaction(SIGBUS, &old_bus, nullptr);
    return clean;
}

// One run of four pixels: pens 0, 0, 1, 1. Under priority bytes 0, 0, 1, 1 and a mask of bit 1 the last two
// are held back, and their pens entry, their destination pixels and (in an operation that no pen leaves
// out) their source bytes lie on guarded pages.
template <Source S, typename Op>
void held_back_pixels_read_nothing(const Op& op, u32 pixel_zero, u8 held_priority = 0x1f) {
    SCOPED_TRACE(typeid(Op).name());
    GuardPages guard;
    constexpr bool nibble = S == Source::nibble;
    const int source_bytes = nibble ? 2 : 4;
    // Only an operation that no pen leaves out may skip the source of a held-back pixel.
    u8* src =
        Op::keyed ? guard.before_guard<u8>(6, source_bytes) : guard.before_guard<u8>(0, source_bytes / 2);
    // Pens 0, 0, 1, 1; the bytes of the last two cannot even be written where they are guarded.
    src[0] = 0;
    // A keyed operation must read each pen to know whether it is the key, so all its source bytes
    // are readable. For the others only the first two pens exist: one byte with nibbles, two
    // without.
    if (Op::keyed) {
        if (nibble) {
            src[1] = 0x11;
        } else {
            src[1] = 0;
            src[2] = src[3] = 1;
        }
    } else if (!nibble) {
        src[1] = 0;
    }
    // The table has one readable entry; looking up pen 1 would touch the guarded page.
    u32* pens = guard.before_guard<u32>(2, 1);
    pens[0] = 0x1234;
    u16* dst = guard.before_guard<u16>(4, 2);
    dst[0] = dst[1] = 0x0421;
    // These bytes stay in ordinary memory, because a held-back pixel still gets its priority byte
    // written.
    u8 pri[4] = {0, 0, 1, 1};
    BlockCopy<16> a;
    a.src_origin = src;
    a.src_width = a.dst_width = 4;
    a.src_height = a.dst_height = 1;
    a.src_modulo = source_bytes;
    a.dst_start = dst;
    a.dst_modulo = 4;
    a.pens = pens;
    a.pri_start = pri;
    a.pri_mask = 1u << 1;
    EXPECT_TRUE(
        touches_no_guard([&] { blockcopy<16, S, Op, Colour::pens, Priority::on, Geometry::normal>(a, op); }));
    EXPECT_EQ(dst[0], pixel_zero);
    EXPECT_EQ(dst[1], pixel_zero);
    // Drawn or held back, each priority byte takes the code.
    EXPECT_EQ((std::vector<u8>{pri, pri + 4}), (std::vector<u8>{0x1f, 0x1f, held_priority, held_priority}));
}

// The same run where pens 1 are the key: their destination pixels and priority bytes are guarded.
template <typename Op, Priority P>
void keyed_pixels_touch_nothing(const Op& op, u32 pixel_zero) {
    SCOPED_TRACE(typeid(Op).name());
    GuardPages guard;
    // Source and pens are readable here, since a pen has to be read before it can be recognised as
    // the key. Only the writes and reads behind that test are guarded.
    const u8 src[4] = {0, 0, 1, 1};
    const u32 pens[2] = {0x1234, 0x5678};
    u16* dst = guard.before_guard<u16>(0, 2);
    dst[0] = dst[1] = 0x0421;
    u8* pri = guard.before_guard<u8>(2, 2);
    // 0x40 has its low five bits clear, so a result of 0x5f shows that bit 6 was kept when the
    // code was merged in.
    pri[0] = pri[1] = 0x40;
    BlockCopy<16> a;
    a.src_origin = src;
    a.src_width = a.dst_width = a.src_modulo = 4;
    a.src_height = a.dst_height = 1;
    a.dst_start = dst;
    a.dst_modulo = 4;
    a.pens = pens;
    a.pri_start = pri;
    EXPECT_TRUE(
        touches_no_guard([&] { blockcopy<16, Source::byte, Op, Colour::pens, P, Geometry::normal>(a, op); }));
    EXPECT_EQ(dst[0], pixel_zero);
    if (P == Priority::on) {
        EXPECT_EQ(pri[0], 0x5f);
    }
}

} // namespace

TEST(BlockCopy, HeldBackPixelsReadNoSourceColourOrDestination) {
    build_tables(128, 128);
    draw_shared.penaction_table[0] = draw_shared.penaction_table[1] = PENACTION_DRAW;
    // At half weights the channels 20, 17 and 4 of 0x1234 become 10, 8 and 2, while the ones in
    // 0x0421 round down to 0, so the blend is 0x090a.
    const u32 blended = blend_rgb555(0x1234, 0x0421);
    held_back_pixels_read_nothing<Source::byte>(Opaque{}, 0x1234);
    held_back_pixels_read_nothing<Source::nibble>(Opaque{}, 0x1234);
    // Pen 9 does not occur in the run, so no pixel is left out by its key and the priority mask
    // alone decides.
    held_back_pixels_read_nothing<Source::byte>(KeyPen{9}, 0x1234);
    held_back_pixels_read_nothing<Source::nibble>(KeyPen{9}, 0x1234);
    held_back_pixels_read_nothing<Source::byte>(KeyMask{1u << 9}, 0x1234);
    const u16 game_colours[2] = {7, 7};
    held_back_pixels_read_nothing<Source::byte>(KeyColor{game_colours, 5}, 0x1234);
    held_back_pixels_read_nothing<Source::nibble>(KeyColor{game_colours, 5}, 0x1234);
    held_back_pixels_read_nothing<Source::byte>(PenActionOp{9}, 0x1234);
    held_back_pixels_read_nothing<Source::byte>(OrMix{9}, 0x1234 | 0x0421);
    held_back_pixels_read_nothing<Source::byte>(AlphaPen{9, 0}, blended);
    // With pen 1 as the alpha pen the blended pixels are the held-back ones, so their destination
    // must not be read, and the two drawn pixels stay solid.
    held_back_pixels_read_nothing<Source::byte>(AlphaPen{9, 1}, 0x1234);
    held_back_pixels_read_nothing<Source::byte>(AlphaAll{9}, blended);
    // A shadow action held back leaves its pixel unread as well.
    draw_shared.penaction_table[1] = PENACTION_SHADOW;
    // A held-back shadow marks its byte instead of writing the code: 0x01 becomes 0x81.
    held_back_pixels_read_nothing<Source::byte>(PenActionOp{9}, 0x1234, 0x81);
    draw_shared.penaction_table = {};
}

TEST(BlockCopy, KeyedPixelsTouchNeitherDestinationNorPriority) {
    build_tables(128, 128);
    const u32 blended = blend_rgb555(0x1234, 0x0421);
    auto both = [](const auto& op, u32 pixel_zero) {
        using Op = std::decay_t<decltype(op)>;
        keyed_pixels_touch_nothing<Op, Priority::off>(op, pixel_zero);
        keyed_pixels_touch_nothing<Op, Priority::on>(op, pixel_zero);
    };
    both(KeyPen{1}, 0x1234);
    both(OrMix{1}, 0x1234 | 0x0421);
    both(AlphaPen{1, 0}, blended);
    both(AlphaAll{1}, blended);
}

// A run of 9 pens starting one byte past a word boundary: three single pens, one aligned word, two single
// pens. Only pens equal to the key are left out, whichever of the three a pen falls in; a key beyond the
// pen range leaves out nothing, not even a word whose bytes repeat its low byte.
TEST(BlockCopy, KeyPenWordsLeaveOutOnlyTheKey) {
    struct Case {
        s32 key_pen;
        u8 word[4];
        bool flip_x;
        std::vector<u16> want; // destination columns 0 to 8
    };
    // Drawn values lie between 0x100 and 0x1ff, so this filler cannot be mistaken for one.
    const u16 _ = 0xeeee; // untouched
    const Case cases[] = {
        {3, {3, 3, 3, 3}, false, {_, 0x105, _, _, _, _, _, 0x107, _}},
        {3, {3, 6, 3, 3}, false, {_, 0x105, _, _, 0x106, _, _, 0x107, _}},
        {3, {3, 6, 3, 3}, true, {_, 0x107, _, _, 0x106, _, _, 0x105, _}},
        {0x103, {3, 4, 4, 4}, false, {0x103, 0x105, 0x103, 0x103, 0x104, 0x104, 0x104, 0x107, 0x103}},
        {-1,
         {0xff, 0xff, 0xff, 0xff},
         false,
         {0x103, 0x105, 0x103, 0x1ff, 0x1ff, 0x1ff, 0x1ff, 0x107, 0x103}},
    };
    for (const Case& c : cases) {
        // The alignment puts c.word at offset 4, on a word boundary, while the run itself starts
        // at offset 1. The zeros on both sides are outside the run.
        alignas(4) u8 src[12] = {0, 3, 5, 3, c.word[0], c.word[1], c.word[2], c.word[3], 7, 3, 0, 0};
        std::vector<u16> dst(9, _);
        BlockCopy<16> a;
        a.src_origin = src + 1;
        a.src_width = a.src_modulo = a.dst_width = 9;
        a.src_height = a.dst_height = 1;
        a.flip_x = c.flip_x;
        a.dst_start = dst.data();
        a.dst_modulo = 9;
        a.color_base = 0x100;
        blockcopy<16, Source::byte, KeyPen, Colour::raw, Priority::off, Geometry::normal>(a,
                                                                                          KeyPen{c.key_pen});
        EXPECT_EQ(dst, c.want) << "key " << c.key_pen << " flip " << c.flip_x;
    }
}

// Runs of every length and source alignment that end on the last byte before a guarded page: the word
// reads stay inside the run in both geometries.
TEST(BlockCopy, WordReadsStayInsideTheRun) {
    GuardPages guard;
    for (int length = 1; length <= 9; ++length)
        for (int lead = 0; lead < 4; ++lead) {
            // The run always ends at the guard: with length 5 and lead 2 the block begins 7 bytes
            // before it, and the run covers the last 5.
            u8* src =
                guard.before_guard<u8>(0, length + lead) + lead; // `lead` bytes before the run are unused
            for (int i = 0; i < length; ++i) src[i] = u8(i & 1 ? 2 : 1);
            std::vector<u16> dst(81, 0);
            BlockCopy<16> a;
            a.src_origin = src - lead;
            a.src_width = a.src_height = length + lead;
            // With a modulo of 0 every stored row is the same row, so the skipped rows need no
            // memory of their own.
            a.src_modulo = 0;
            a.skip_left = a.skip_top = lead;
            a.dst_start = dst.data();
            a.dst_width = a.dst_height = length;
            a.dst_modulo = 9;
            a.color_base = 0x100;
            // Reduces the rectangle to one run, a row in normal geometry and a column in the
            // swapped one, then restores both sizes for the next call.
            auto run = [&]<Geometry G>() {
                if (G == Geometry::normal)
                    a.dst_height = 1;
                else
                    a.dst_width = 1;
                blockcopy<16, Source::byte, KeyPen, Colour::raw, Priority::off, G>(a, KeyPen{2});
                a.dst_width = a.dst_height = length;
            };
            EXPECT_TRUE(touches_no_guard([&] { run.template operator()<Geometry::normal>(); }))
                << length << " from " << lead;
            EXPECT_TRUE(touches_no_guard([&] { run.template operator()<Geometry::swapxy>(); }))
                << length << " from " << lead;
            // The first pen of the run is 1, which is not the key, so this pixel shows that the
            // copy really drew.
            EXPECT_EQ(dst[0], 0x101);
        }
}
