#!/usr/bin/env python3
"""Writes the hand-made fixtures of this folder, from the BIFF formats' rules:

- spreadsheet-biff2.xls and spreadsheet-biff4.xls: worksheets as Excel 2 and
  Excel 4 saved them, a bare record stream outside any compound file;
- spreadsheet-biff8-damaged.xls: the contacts workbook of ../xls with a run
  of its sheet's bytes overwritten, as a bad disk sector leaves it.

Run from this folder: python3 make_by_hand.py
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "xls"))
import make_xls  # noqa: E402


def record(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def biff2():
    label = b"Li Lei"
    return (record(0x0009, struct.pack("<HH", 0x0002, 0x0010)) +
            record(0x0000, struct.pack("<HHHH", 0, 1, 0, 2)) +  # DIMENSIONS
            record(0x0004, struct.pack("<HH", 0, 0) + bytes(3) + bytes([len(label)]) + label) +
            record(0x0003, struct.pack("<HH", 0, 1) + bytes(3) + struct.pack("<d", 13800138000.0)) +
            record(0x000A))


def biff4():
    label = b"Li Lei"
    return (record(0x0409, struct.pack("<HHH", 0x0000, 0x0010, 0x0DBB)) +
            record(0x0200, struct.pack("<HHHHH", 0, 1, 0, 2, 0)) +
            record(0x0204, struct.pack("<HHHH", 0, 0, 0x0F, len(label)) + label) +
            record(0x0203, struct.pack("<HHHd", 0, 1, 0x0F, 13800138000.0)) +
            record(0x000A))


def damaged():
    whole = bytearray(make_xls.compound_file(make_xls.padded(make_xls.CONTACTS, make_xls.STRINGS)))
    sheet_bof = make_xls.bof(0x0010)
    at = whole.find(sheet_bof)
    assert at > 0
    at += len(sheet_bof) + 20  # inside the sheet's cell records
    whole[at:at + 16] = b"\xff" * 16
    return bytes(whole)


if __name__ == "__main__":
    for name, data in (("spreadsheet-biff2.xls", biff2()), ("spreadsheet-biff4.xls", biff4()),
                       ("spreadsheet-biff8-damaged.xls", damaged())):
        with open(name, "wb") as f:
            f.write(data)
