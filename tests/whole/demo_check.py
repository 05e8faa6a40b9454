#!/usr/bin/env python3
"""Checks on what a run of the demonstration cartridge left behind: snapshot pixels (in the board's screen
coordinates), the ship's place, the pitch of the captured sound and the backup RAM file. Each command prints
what it found and exits 1 on a mismatch."""
import struct
import sys
import zlib
import math


def colour(word):
    """The board's colour word as 8-bit red, green, blue."""
    def level(v):
        return (v << 3) | (v >> 2)
    r = ((word >> 7) & 0x1e) | ((word >> 14) & 1)
    g = ((word >> 3) & 0x1e) | ((word >> 13) & 1)
    b = ((word << 1) & 0x1e) | ((word >> 12) & 1)
    return (level(r), level(g), level(b))


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, palette = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or ctype not in (2, 3, 6):
        raise SystemExit(f"{path}: colour type {ctype} at depth {depth} is not read here")
    bpp = {2: 3, 3: 1, 6: 4}[ctype]
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if ctype == 3:
            rows.append([palette[v] for v in line])
        else:
            rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
    return rows


# Colours of the ship (colour 2, pens 2 to 9), which nothing else on the screen uses.
SHIP = {colour(w) for w in (0x015a, 0x026b, 0x037c, 0x048d, 0x059e, 0x06af, 0x07bf, 0x09df)}


def screen_offset(rows):
    """Where the snapshot's first pixel lies on the board's 320 x 256 screen: a snapshot of the visible
    area (x 8-311, y 16-239) starts at (8, 16), one of the whole screen at (0, 0)."""
    return (8, 16) if (len(rows[0]), len(rows)) == (304, 224) else (0, 0)


def ship_box(rows):
    """The ship's bounding box in screen coordinates."""
    ox, oy = screen_offset(rows)
    points = [(x + ox, y + oy) for y, row in enumerate(rows) for x, p in enumerate(row) if p in SHIP]
    if not points:
        return None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs), min(ys), max(xs), max(ys))


def goertzel(samples, frequency, rate):
    k = 2 * math.cos(2 * math.pi * frequency / rate)
    a = b = 0.0
    for v in samples:
        a, b = v + k * a - b, a
    return a * a + b * b - k * a * b


def main(argv):
    command = argv[1]
    if command == "pixel":  # pixel <png> <screen x> <screen y> <colour word>
        rows = read_png(argv[2])
        ox, oy = screen_offset(rows)
        x, y, want = int(argv[3]), int(argv[4]), colour(int(argv[5], 0))
        if not (0 <= y - oy < len(rows) and 0 <= x - ox < len(rows[0])):
            print(f"pixel {x},{y} lies outside the snapshot")
            return 1
        got = rows[y - oy][x - ox]
        print(f"pixel {x},{y}: {got}, expected {want}")
        return 0 if tuple(got) == want else 1
    if command == "ship":  # ship <png>: prints the ship's bounding box
        box = ship_box(read_png(argv[2]))
        print(" ".join(map(str, box)) if box else "none")
        return 0 if box else 1
    if command == "pitch":  # pitch <raw> <rate>: 16-bit stereo; the tune opens on A at 440 Hz over 110 Hz
        raw, rate = open(argv[2], "rb").read(), int(argv[3])
        count = len(raw) // 4
        mono = [l + r for l, r in struct.iter_unpack("<hh", raw[:count * 4])]
        onset = next((i for i, v in enumerate(mono) if abs(v) > 1000), None)
        if onset is None:
            print("no sound captured")
            return 1
        window = mono[onset + rate // 20:onset + rate // 2]
        if len(window) < rate // 4:
            print("the capture ends too soon after the first sound")
            return 1
        # The strongest pitch between 80 Hz and 1 kHz, in 2 Hz steps over the window taken every 4th sample.
        step = 4
        coarse = window[::step]
        power, peak = max((goertzel(coarse, f, rate / step), f) for f in range(80, 1000, 2))
        near = [n for n in (110, 220, 440, 880) if abs(peak - n) <= n * 0.02]
        print(f"sound from {onset / rate:.2f} s; strongest pitch {peak} Hz")
        return 0 if near else 1
    if command == "sound":  # sound <raw> <rate> <seconds>: the last seconds of the capture are not silent
        raw, rate, seconds = open(argv[2], "rb").read(), int(argv[3]), float(argv[4])
        tail = raw[-int(rate * seconds) * 4:]
        values = [l + r for l, r in struct.iter_unpack("<hh", tail[:len(tail) // 4 * 4])]
        rms = math.sqrt(sum(v * v for v in values) / max(len(values), 1))
        print(f"last {seconds} s of sound: level {rms:.0f}")
        return 0 if len(values) == int(rate * seconds) and rms > 300 else 1
    if command == "runs":  # runs <nv> <count>
        nv = open(argv[2], "rb").read()
        print(f"{argv[2]}: {len(nv)} bytes, starting {nv[:4].hex()}")
        want = bytes([0x56, 0x4E]) + bytes.fromhex(f"{int(argv[3]):04d}")
        return 0 if len(nv) == 8192 and nv[:4] == want else 1
    raise SystemExit(f"unknown command {command}")


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except OSError as error:
        print(error)
        sys.exit(1)
