#!/usr/bin/env python3
"""Draws the program's flat images (buttons, borders, the logo) as PNGs.

Run from anywhere: python3 resources/tools/make_images.py
Writes into resources/image/. Only zlib and struct are needed.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "image")


def png(path, w, h, pixel):
    """pixel(x, y) -> (r, g, b, a), straight alpha."""
    rows = b""
    for y in range(h):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, path), "wb") as f:
        f.write(data)
    return data


def rounded(x, y, w, h, r):
    """Coverage 0..1 of a rounded rectangle at pixel centre (x, y)."""
    cx = min(max(x + 0.5, r), w - r)
    cy = min(max(y + 0.5, r), h - r)
    d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
    return max(0.0, min(1.0, r - d + 0.5)) if d > r - 1 else 1.0


def button(path, colours, frame_w=64, h=30, r=4):
    """Four state frames side by side: normal, hover, pressed, disabled."""
    def pixel(x, y):
        fx = x % frame_w
        c = colours[x // frame_w]
        cov = rounded(fx, y, frame_w, h, r)
        return (c[0], c[1], c[2], int(c[3] * cov))
    png(path, frame_w * 4, h, pixel)


def shadow_border(path, size=32, margin=7):
    """A white panel with a soft grey shadow of `margin` pixels around it."""
    def pixel(x, y):
        dx = max(margin - x, 0, x - (size - 1 - margin))
        dy = max(margin - y, 0, y - (size - 1 - margin))
        d = (dx * dx + dy * dy) ** 0.5
        if d == 0:
            return (255, 255, 255, 255)
        return (0, 0, 0, int(max(0.0, 1 - d / margin) ** 2 * 60))
    png(path, size, size, pixel)


def close_icon(path, s=16, frames=3):
    colours = [(0x99, 0x99, 0x99), (0x33, 0x33, 0x33), (0xE8, 0x4C, 0x3D)]
    def pixel(x, y):
        c = colours[x // s]
        fx, fy = x % s + 0.5, y + 0.5
        d = min(abs(fx - fy), abs(fx - (s - fy))) / 1.414
        inside = 3 <= fx <= s - 3 and 3 <= fy <= s - 3
        cov = max(0.0, min(1.0, 1.2 - d)) if inside else 0.0
        return (c[0], c[1], c[2], int(255 * cov))
    png(path, s * frames, s, pixel)


def arrow_down(path, w=16, h=8, colour=(0, 0, 0, 0xBF)):
    """A triangle pointing down, as wide as the image at its top."""
    def pixel(x, y):
        half = (w / 2) * (1 - (y + 0.5) / h)
        cov = max(0.0, min(1.0, half - abs(x + 0.5 - w / 2) + 0.5))
        return (colour[0], colour[1], colour[2], int(colour[3] * cov))
    png(path, w, h, pixel)


def scroll_thumb(path, w=8, h=24, r=3):
    """Three frames: no track, a grey thumb, a darker thumb while dragged."""
    colours = [(0, 0, 0, 0), (0xC8, 0xC8, 0xC8, 255), (0xA0, 0xA0, 0xA0, 255)]
    def pixel(x, y):
        c = colours[x // w]
        cov = rounded(x % w, y, w, h, r)
        return (c[0], c[1], c[2], int(c[3] * cov))
    png(path, w * 3, h, pixel)


def logo_pixels(s):
    """A blue rounded square with a white card shape."""
    px = []
    for y in range(s):
        row = []
        for x in range(s):
            cov = rounded(x, y, s, s, s * 0.2)
            inner = s * 0.25 <= x < s * 0.75 and s * 0.3 <= y < s * 0.7
            c = (255, 255, 255) if inner else (0x2F, 0x7B, 0xF6)
            row.append((c[0], c[1], c[2], int(255 * cov)))
        px.append(row)
    return px


def ico(path, sizes):
    """An icon file of 32-bit BMP images (bottom-up, AND mask all zero)."""
    images = []
    for s in sizes:
        px = logo_pixels(s)
        header = struct.pack("<IiiHHIIiiII", 40, s, s * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        xor = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(px) for p in row)
        mask_row = ((s + 31) // 32) * 4
        images.append(header + xor + b"\x00" * mask_row * s)
    data = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, img in zip(sizes, images):
        data += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    with open(os.path.join(OUT, path), "wb") as f:
        f.write(data + b"".join(images))


def main():
    os.makedirs(OUT, exist_ok=True)
    button("btn_normal.png", [(0xFF, 0xFF, 0xFF, 255), (0xF2, 0xF6, 0xFF, 255), (0xE1, 0xEA, 0xFB, 255),
                              (0xF0, 0xF0, 0xF0, 255)])
    button("btn_strong.png", [(0x2F, 0x7B, 0xF6, 255), (0x4A, 0x8D, 0xF8, 255), (0x1F, 0x63, 0xD4, 255),
                              (0xA9, 0xC6, 0xF5, 255)])
    shadow_border("bg_shadowborder.png")
    close_icon("btn_dlg_close.png")
    png("color_white.png", 4, 4, lambda x, y: (255, 255, 255, 255))
    arrow_down("bg_tip_arrow.png")
    button("btn_ok_empty.png", [(0x2F, 0x7B, 0xF6, 255), (0x4A, 0x8D, 0xF8, 255), (0x1F, 0x63, 0xD4, 255),
                                (0xA9, 0xC6, 0xF5, 255)], frame_w=80)
    scroll_thumb("sb_no_bkgnd.png")
    ico("logo.ico", [32, 16])


if __name__ == "__main__":
    main()
