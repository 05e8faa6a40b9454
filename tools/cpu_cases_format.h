// Single-instruction cases, one a line: name | registers before | memory before | registers after |
// memory after | flag mask, numbers in hexadecimal, memory as address=byte. Empty lines and lines that
// begin with '#' are skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_reader.h"

// Turns the text of a case file into CpuCase values: case_lines cuts it into lines, and
// parse_cpu_case cuts a line into fields and hands them to the helpers, which all read their
// numbers through hex. A failure in any helper rejects the whole line, so no partly filled case
// reaches a runner. Addresses are kept as written, up to 32 bits; fitting them to the RAM is left
// to the runner.
struct CaseByte {
    u32 address;
    u8 value;
};

struct CpuCase {
    std::string name;
    // Both lists hold exactly the runner's register_count values, in its own register order, so a
    // runner may index them without checking.
    std::vector<u32> registers_before, registers_after;
    std::vector<CaseByte> memory_before, memory_after;
    u32 flag_mask = 0;
};

namespace cpu_cases_detail {

inline std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

inline std::optional<u32> hex(std::string_view s) {
    // Eight digits fill a u32; a longer word is refused, even one with leading zeros, rather than
    // losing its top bits.
    if (s.empty() || s.size() > 8) return std::nullopt;
    u32 v = 0;
    for (char ch : s) {
        const int d = ch >= '0' && ch <= '9'   ? ch - '0'
                      : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                      : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                               : -1;
        if (d < 0) return std::nullopt;
        // Each digit moves the earlier ones up four bits: "1F" gives 1, then 1 << 4 | 15 = 31.
        v = v << 4 | static_cast<u32>(d);
    }
    return v;
}

inline std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    while (true) {
        s = trim(s);
        if (s.empty()) return out;
        const size_t end = s.find_first_of(" \t");
        out.push_back(s.substr(0, end));
        if (end == std::string_view::npos) return out;
        s.remove_prefix(end);
    }
}

inline bool numbers(std::string_view s, std::vector<u32>& out) {
    for (std::string_view w : words(s)) {
        const auto v = hex(w);
        if (!v) return false;
        out.push_back(*v);
    }
    return true;
}

inline bool bytes(std::string_view s, std::vector<CaseByte>& out) {
    for (std::string_view w : words(s)) {
        const size_t eq = w.find('=');
        if (eq == std::string_view::npos) return false;
        const auto a = hex(w.substr(0, eq)), v = hex(w.substr(eq + 1));
        // "1000=4E" passes, while "1000=100" fails because the value does not fit a byte.
        if (!a || !v || *v > 0xFF) return false;
        out.push_back({*a, static_cast<u8>(*v)});
    }
    return true;
}

} // namespace cpu_cases_detail

// Parses one line; nothing for a skipped line, and `bad` set for a line that is not a case.
inline std::optional<CpuCase> parse_cpu_case(std::string_view line, size_t register_count, bool& bad) {
    using namespace cpu_cases_detail;
    bad = false;
    line = trim(line);
    if (line.empty() || line.front() == '#') return std::nullopt;
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t bar = line.find('|', start);
        // On the last field bar is npos, and substr cuts the oversized length to the end of the
        // line.
        fields.push_back(trim(line.substr(start, bar - start)));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    CpuCase c;
    // Stays set through the early returns below, and is cleared only once every field has passed.
    bad = true;
    // An empty memory field is valid and lists no bytes, but an empty mask fails in hex.
    if (fields.size() != 6 || fields[0].empty()) return std::nullopt;
    c.name = fields[0];
    const auto mask = hex(fields[5]);
    if (!numbers(fields[1], c.registers_before) || !numbers(fields[3], c.registers_after) ||
        !bytes(fields[2], c.memory_before) || !bytes(fields[4], c.memory_after) || !mask ||
        c.registers_before.size() != register_count || c.registers_after.size() != register_count)
        return std::nullopt;
    c.flag_mask = *mask;
    bad = false;
    return c;
}

// Splits a whole file into its lines.
inline std::vector<std::string_view> case_lines(ByteReader& reader) {
    const std::string_view text = reader.text(reader.remaining());
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts, and a final newline adds no empty line.
        // Blank lines in between are kept, so the caller's line numbers match the file.
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
