#!/usr/bin/env python3
"""Writes the .xls fixtures of the xls reader tests.

Each file is a minimal BIFF8 workbook (a globals substream and one sheet)
inside an OLE compound file of version 3 with 512-byte sectors, written from
scratch here: the header, one FAT sector, one directory sector (root entry and
the "Workbook" stream) and the stream's sectors. The stream is kept at least
4096 bytes long, so it lives in ordinary sectors rather than the mini stream.

Run from this folder: python3 make_xls.py
"""
import struct

END_OF_CHAIN = 0xFFFFFFFE
FREE = 0xFFFFFFFF
FAT_SECTOR = 0xFFFFFFFD
NO_STREAM = 0xFFFFFFFF


def record(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def bof(substream):
    return record(0x0809, struct.pack("<HHHHII", 0x0600, substream, 0x0DBB, 0x07CC, 0, 6))


def unicode_string(text, length_bytes=2):
    """An XLUnicodeString: UTF-16LE when any character is past Latin-1."""
    wide = any(ord(c) > 0xFF for c in text)
    body = text.encode("utf-16-le") if wide else text.encode("latin-1")
    head = struct.pack("<H" if length_bytes == 2 else "<B", len(text))
    return head + bytes([1 if wide else 0]) + body


def xf(format_index):
    # font 0, the format, a cell XF (not a style), general alignment
    return record(0x00E0, struct.pack("<HHHHHHIH", 0, format_index, 0x0001, 0x20, 0, 0, 0, 0x20C0))


def workbook_stream(cells, strings, encrypted=False, padding=0):
    """cells: (row, col, kind, value, xf) with kind "sst", "num", "rk"."""
    sheet = bof(0x0010)
    rows = max(c[0] for c in cells) + 1
    cols = max(c[1] for c in cells) + 1
    sheet += record(0x0200, struct.pack("<IIHHH", 0, rows, 0, cols, 0))
    for row, col, kind, value, xf_index in cells:
        if kind == "sst":
            sheet += record(0x00FD, struct.pack("<HHHI", row, col, xf_index, value))
        elif kind == "num":
            sheet += record(0x0203, struct.pack("<HHHd", row, col, xf_index, value))
        elif kind == "rk":  # an integer RK: value << 2 with the integer flag
            sheet += record(0x027E, struct.pack("<HHHI", row, col, xf_index, (value << 2) | 2))
    sheet += record(0x000A)

    globals_ = bof(0x0005)
    if encrypted:
        # RC4 encryption header: type 1, version 1.1, salt, verifier, hash
        globals_ += record(0x002F, struct.pack("<HHH", 1, 1, 1) + bytes(48))
    globals_ += record(0x0042, struct.pack("<H", 1200))  # code page: UTF-16
    globals_ += record(0x0022, struct.pack("<H", 0))  # 1900 date system
    globals_ += xf(0) + xf(14)  # XF 0 general, XF 1 the built-in date m/d/yyyy
    sst = b"".join(unicode_string(s) for s in strings)
    globals_ += record(0x00FC, struct.pack("<II", len(strings), len(strings)) + sst)
    # Filler the reader skips (WRITEACCESS-sized chunks of an unused record type).
    while padding > 0:
        size = min(padding, 8000)
        globals_ += record(0x005C, bytes(size))
        padding -= size + 4
    name = b"Sheet1"
    boundsheet_size = 4 + 4 + 2 + 2 + len(name)
    eof_size = 4
    sheet_offset = len(globals_) + boundsheet_size + eof_size
    globals_ += record(0x0085, struct.pack("<IBBBB", sheet_offset, 0, 0, len(name), 0) + name)
    globals_ += record(0x000A)
    return globals_ + sheet


def dir_entry(name, kind, start, size, child=NO_STREAM):
    raw = (name + "\0").encode("utf-16-le") if name else b""
    return (raw.ljust(64, b"\0") + struct.pack("<HBB", len(raw), kind, 1) +
            struct.pack("<III", NO_STREAM, NO_STREAM, child) + bytes(16) +
            struct.pack("<I", 0) + bytes(16) + struct.pack("<III", start, size, 0))


def compound_file(stream):
    if len(stream) < 4096:
        raise ValueError("the stream must not go to the mini stream")
    n = (len(stream) + 511) // 512
    fat_sid, dir_sid = n, n + 1
    fat = [i + 1 for i in range(n - 1)] + [END_OF_CHAIN, FAT_SECTOR, END_OF_CHAIN]
    fat += [FREE] * (128 - len(fat))
    header = (bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1]) + bytes(16) +
              struct.pack("<HHHHH", 0x003E, 0x0003, 0xFFFE, 9, 6) + bytes(6) +
              struct.pack("<IIIIIIIII", 0, 1, dir_sid, 0, 4096, END_OF_CHAIN, 0, END_OF_CHAIN, 0) +
              struct.pack("<I", fat_sid) + struct.pack("<I", FREE) * 108)
    assert len(header) == 512
    directory = (dir_entry("Root Entry", 5, END_OF_CHAIN, 0, child=1) +
                 dir_entry("Workbook", 2, 0, len(stream)) +
                 dir_entry("", 0, 0, 0) + dir_entry("", 0, 0, 0))
    body = stream.ljust(n * 512, b"\0")
    return header + body + struct.pack("<128I", *fat) + directory


def padded(cells, strings, encrypted=False):
    stream = workbook_stream(cells, strings, encrypted)
    return workbook_stream(cells, strings, encrypted, padding=max(0, 4200 - len(stream)))


CONTACTS = [
    # row 0 stays empty
    (1, 0, "sst", 0, 0), (1, 1, "num", 13800138000.0, 0), (1, 2, "num", 3.99, 0),
    (1, 3, "num", 36469.0, 1), (1, 4, "num", 1.5e10, 0), (1, 5, "num", -2.5, 0),
    (1, 6, "rk", 42, 0),
    (2, 0, "sst", 1, 0), (2, 2, "sst", 2, 0),
]
STRINGS = ["张三", "Li Lei", "a,b"]

if __name__ == "__main__":
    with open("contacts.xls", "wb") as f:
        f.write(compound_file(padded(CONTACTS, STRINGS)))
    with open("encrypted.xls", "wb") as f:
        f.write(compound_file(padded(CONTACTS, STRINGS, encrypted=True)))
