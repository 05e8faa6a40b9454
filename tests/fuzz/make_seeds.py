#!/usr/bin/env python3
"""Writes a small starting corpus for each fuzz target into OUT/<target>/.

The board's targets (state, configuration files, recording, cartridge) take their seeds from one run of
the fuzz program itself: VORN_FUZZ_SEEDS=OUT/board vorn_fuzz -target=cart.
"""
import io
import os
import struct
import sys
import wave
import zipfile
import zlib


def write(out, target, name, data):
    folder = os.path.join(out, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def zips():
    stored, deflated = io.BytesIO(), io.BytesIO()
    with zipfile.ZipFile(stored, "w", zipfile.ZIP_STORED) as z:
        z.writestr("a.rom", bytes(range(64)))
        z.writestr("sub/B.ROM", b"\x00" * 32)
    with zipfile.ZipFile(deflated, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("a.rom", bytes(i * 7 & 255 for i in range(300)))
        z.writestr("b.rom", b"pattern " * 40)
        z.comment = b"set"
    return {"stored.zip": stored.getvalue(), "deflated.zip": deflated.getvalue()}


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(width, height, depth, colour, rows, extra=b""):
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)
    raw = b"".join(bytes([filt]) + row for filt, row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


def pngs():
    palette = chunk(b"PLTE", bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255])) + chunk(b"tRNS", b"\x00\x80")
    text = chunk(b"tEXt", b"Screen\x0010 10 200 150")
    return {
        "palette2.png": png(8, 4, 2, 3, [(f, bytes([0x1b, 0xe4])) for f in range(4)], palette + text),
        "rgb.png": png(3, 3, 8, 2, [(f, bytes(range(f, f + 9))) for f in (0, 1, 2)]),
        "rgba.png": png(2, 2, 8, 6, [(3, bytes(8)), (4, bytes(range(8)))]),
    }


def wavs():
    out = {}
    for name, width in (("pcm8.wav", 1), ("pcm16.wav", 2)):
        buffer = io.BytesIO()
        with wave.open(buffer, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(width)
            w.setframerate(11025)
            w.writeframes(bytes(i & 255 for i in range(64 * width)))
        out[name] = buffer.getvalue()
    return out


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "seeds"
    for target, files in (("zip", zips()), ("png", pngs()), ("wav", wavs())):
        for name, data in files.items():
            write(out, target, name, data)
    write(out, "ini", "options.ini", "# options\nflag 1\nnoflag\nnumber -5\npower 8\nlevel 1.5\n"
          "text \"two words\" # comment\nt 'single'\nsetting\ncall arg\nunknown 3\n")
    write(out, "textdb", "history.dat", "# database\n$info=diggerma,neodrift,\n$bio\n\nFirst line.\n"
          "Second line.\n\n$end\n$info=kof94\n$vorn\nNotes\n$end\n")
    write(out, "language", "texts.lng", "[LangInfo]\nVersion=3\nLanguage=Test\nAuthor=us\nFont=none\n"
          "; comment\n[Strings]\nVORN\nvorn\nOtherwise, type OK to continue\r\nAnders\r\n")
    write(out, "cheat", "cheat.dat", "; cheats\ndiggerma:0:100000:05:000:Lives:Five\n"
          "diggerma:0:100001:00:501:Second part\ndiggerma:0:10fd80:ff:060:Pick:Up to ff\n"
          "diggerma:1:f800:01:001:Sound CPU\n")
    write(out, "hiscore", "scores", "diggerma:\n0:100100:4:00:00\n0:100200:2:00:00\n\x00\x01\x02\x03\x04\x05\x06")


if __name__ == "__main__":
    main()
