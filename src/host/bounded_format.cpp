// A small printf of our own: the conversions the option texts need, cut at the buffer's end.
#include "host/bounded_format.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/types.h"

void bounded_put_char(BoundedBuffer& out, char c) {
    if (out.stored + 1 < out.size) out.buffer[out.stored++] = c;
}

namespace {

bool full(const BoundedBuffer& out) { return out.stored + 1 >= out.size; }

void repeat(BoundedBuffer& out, char c, int n) {
    for (int i = 0; i < n; ++i) bounded_put_char(out, c);
}

struct Spec {
    bool left = false, plus = false, blank = false, zero = false, is_short = false;
    int width = 0;
    int precision = -1; // -1: not given
};

void bounded_format_int(BoundedBuffer& out, u64 magnitude, unsigned base, bool upper, char sign,
                        const Spec& spec) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[24];
    int count = 0;
    do {
        text[count++] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    const int precision = spec.precision < 0 ? 0 : spec.precision;
    int zeros = precision > count ? precision - count : 0;
    int spaces = spec.width - (precision > count ? precision : count) - (sign ? 1 : 0);
    if (spaces < 0) spaces = 0;
    if (spec.zero) zeros = zeros > spaces ? zeros : spaces, spaces = 0;
    if (!spec.left) repeat(out, ' ', spaces);
    if (sign) bounded_put_char(out, sign);
    repeat(out, '0', zeros);
    while (count > 0) bounded_put_char(out, text[--count]);
    if (spec.left) repeat(out, ' ', spaces);
}

char sign_for(bool negative, const Spec& spec) {
    if (negative) return '-';
    if (spec.plus) return '+';
    return spec.blank ? ' ' : 0;
}

void bounded_format_float(BoundedBuffer& out, double value, const Spec& spec) {
    int precision = spec.precision < 0 ? 6 : spec.precision;
    if (precision > 9) precision = 9;
    const bool negative = std::signbit(value) && value != 0;
    double magnitude = std::fabs(value);
    if (!(magnitude < 18446744073709549568.0)) magnitude = std::isnan(magnitude) ? 0 : 18446744073709549568.0;
    u64 whole = static_cast<u64>(magnitude);
    u64 scale = 1;
    for (int i = 0; i < precision; ++i) scale *= 10;
    u64 fraction =
        static_cast<u64>((magnitude - static_cast<double>(whole)) * static_cast<double>(scale) + 0.5);
    if (fraction >= scale) fraction = 0, ++whole;

    char text[24];
    int count = 0;
    do {
        text[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    const char sign = sign_for(negative, spec);
    int padding = spec.width - count - precision - 1 - (sign ? 1 : 0);
    if (padding < 0) padding = 0;
    if (!spec.zero && !spec.left) repeat(out, ' ', padding);
    if (sign) bounded_put_char(out, sign);
    if (spec.zero) repeat(out, '0', padding);
    while (count > 0) bounded_put_char(out, text[--count]);
    if (precision > 0) {
        bounded_put_char(out, '.');
        char frac[10];
        for (int i = precision - 1; i >= 0; --i)
            frac[i] = static_cast<char>('0' + fraction % 10), fraction /= 10;
        for (int i = 0; i < precision; ++i) bounded_put_char(out, frac[i]);
    }
    if (spec.left && !spec.zero) repeat(out, ' ', padding);
}

void bounded_format_string(BoundedBuffer& out, const char* text, const Spec& spec) {
    if (!text) text = "<NULL>";
    size_t length = std::strlen(text);
    if (spec.precision >= 0 && length > static_cast<size_t>(spec.precision)) length = spec.precision;
    const int padding = spec.width > static_cast<int>(length) ? spec.width - static_cast<int>(length) : 0;
    if (!spec.left) repeat(out, ' ', padding);
    for (size_t i = 0; i < length && !full(out); ++i) bounded_put_char(out, text[i]);
    if (spec.left) repeat(out, ' ', padding);
}

int read_number(const char*& p, va_list& args) {
    if (*p == '*') {
        ++p;
        return va_arg(args, int);
    }
    int n = 0;
    while (*p >= '0' && *p <= '9') n = n < 100000 ? n * 10 + (*p++ - '0') : (p++, n);
    return n;
}

} // namespace

int bounded_format(char* buffer, size_t size, const char* format, va_list args_in) {
    va_list args;
    va_copy(args, args_in);
    BoundedBuffer out{buffer, size};
    for (const char* p = format; *p && !full(out); ++p) {
        if (*p != '%') {
            bounded_put_char(out, *p);
            continue;
        }
        Spec spec;
        for (++p;; ++p) {
            if (*p == '-')
                spec.left = true;
            else if (*p == '+')
                spec.plus = true;
            else if (*p == ' ')
                spec.blank = true;
            else if (*p == '0')
                spec.zero = true;
            else if (*p != '#')
                break;
        }
        spec.width = read_number(p, args);
        if (spec.width < 0) spec.left = true, spec.width = -spec.width;
        if (*p == '.') ++p, spec.precision = read_number(p, args);
        if (*p == 'h')
            spec.is_short = true, ++p;
        else if (*p == 'l' || *p == 'L')
            ++p;
        switch (*p) {
        case '\0': --p; break;
        case '%': bounded_put_char(out, '%'); break;
        case 'd':
        case 'i': {
            s64 v = va_arg(args, int);
            if (spec.is_short) v = static_cast<short>(v);
            const u64 magnitude = v < 0 ? u64{0} - static_cast<u64>(v) : static_cast<u64>(v);
            bounded_format_int(out, magnitude, 10, false, sign_for(v < 0, spec), spec);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            u64 v = va_arg(args, unsigned);
            if (spec.is_short) v = static_cast<unsigned short>(v);
            const unsigned base = *p == 'u' ? 10 : *p == 'o' ? 8 : 16;
            bounded_format_int(out, v, base, *p == 'X', 0, spec);
            break;
        }
        case 'p':
            bounded_format_int(out, reinterpret_cast<uintptr_t>(va_arg(args, void*)), 16, false, 0, spec);
            break;
        case 'c': bounded_put_char(out, static_cast<char>(va_arg(args, int))); break;
        case 's': bounded_format_string(out, va_arg(args, const char*), spec); break;
        case 'f': bounded_format_float(out, va_arg(args, double), spec); break;
        case 'e':
        case 'E':
        case 'g':
        case 'G': (void)va_arg(args, double); break;
        case 'n':
            // The count is never stored: a format must not write through an argument.
            (void)va_arg(args, void*);
            break;
        case 'w':
            if (p[1]) ++p;
            break;
        default: break;
        }
    }
    va_end(args);
    if (size == 0) return 0;
    buffer[out.stored] = '\0';
    return static_cast<int>(out.stored);
}

int bounded_vsnprintf(char* buffer, size_t size, const char* format, va_list args) {
    if (size == 0) return 0;
    buffer[0] = '\0';
    bounded_format(buffer, size, format, args);
    return static_cast<int>(std::strlen(buffer));
}

int bounded_snprintf(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = bounded_vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

namespace {

// Takes the next line of one column from text: at most width - 1 characters, broken at a blank or line feed.
int column_piece(const char*& text, int width) {
    const int rest = static_cast<int>(std::strlen(text));
    int n = width - 1 < rest ? width - 1 : rest;
    if (const void* lf = std::memchr(text, '\n', n))
        n = static_cast<int>(static_cast<const char*>(lf) - text);
    if (n < rest) {
        // Back to the blank or line feed before the word that does not fit; a word that fills the whole
        // column is cut.
        int k = n;
        while (k > 0 && text[k] != ' ' && text[k] != '\n') --k;
        n = text[k] == ' ' || text[k] == '\n' ? k : width - 1;
    }
    return n;
}

} // namespace

int print_two_columns(std::FILE* stream, const char* left, const char* right) {
    int width = 80;
    if (const char* columns = std::getenv("COLUMNS")) width = std::atoi(columns);
    if (width <= 5) width = 6;
    const int usable = width - 1;
    const int widths[2] = {static_cast<int>(usable * 0.4), usable - static_cast<int>(usable * 0.4)};
    const char* texts[2] = {left ? left : "<NULL>", right ? right : "<NULL>"};
    int result = 0;
    do {
        for (int c = 0; c < 2; ++c) {
            const int n = column_piece(texts[c], widths[c]);
            result = std::fprintf(stream, "%-*.*s", widths[c], n, texts[c]);
            texts[c] += n;
            while (*texts[c] == ' ' || *texts[c] == '\n') ++texts[c];
        }
        result = std::fprintf(stream, "\n");
    } while (*texts[0] || *texts[1]);
    return result;
}

int print_two_columns_stdout(const char* left, const char* right) {
    return print_two_columns(stdout, left, right);
}
