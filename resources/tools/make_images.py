#!/usr/bin/env python3
"""Draws the program's flat images (buttons, borders, the logo, the tray
icon's animation frames and the floating ball) as PNGs and icons.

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


def caption_glyph(path, squares, s=30, r=4):
    """A caption button's frames (normal, hover, pressed, disabled) with the
    caption buttons' backgrounds and 1-pixel square outlines: each square is
    (left, top, size); a later one hides what of the earlier lies inside it."""
    backs = [(0, 0, 0, 0), (0xEE, 0xF2, 0xF8, 255), (0xDD, 0xE4, 0xEF, 255), (0, 0, 0, 0)]
    def pixel(x, y):
        b = backs[x // s]
        fx = x % s
        out = (b[0], b[1], b[2], int(b[3] * rounded(fx, y, s, s, r)))
        on = False
        for left, top, size in squares:
            inside = left <= fx < left + size and top <= y < top + size
            if inside:
                on = fx in (left, left + size - 1) or y in (top, top + size - 1)
        return (0x33, 0x33, 0x33, 255) if on else out
    png(path, s * 4, s, pixel)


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


def type_icons(path, s=16):
    """File-type marks for rows of the type combos: a page with a folded
    corner in one colour per frame (xlsx, csv, txt, vcf)."""
    colours = [(0x21, 0x9A, 0x52), (0x2F, 0x7B, 0xF6), (0x80, 0x80, 0x80), (0xF0, 0x8A, 0x24)]
    def pixel(x, y):
        c = colours[x // s]
        fx, fy = x % s, y
        if fx < 2 or fx > s - 3 or fy < 1 or fy > s - 2:
            return (0, 0, 0, 0)
        if fx - (s - 7) > fy - 1:  # the folded corner
            return (0, 0, 0, 0)
        band = 5 <= fy <= 6 or 9 <= fy <= 10
        return (255, 255, 255, 255) if band and 4 <= fx <= s - 5 else (c[0], c[1], c[2], 255)
    png(path, s * len(colours), s, pixel)


def disc_around(cx, cy, r, x, y):
    """Coverage 0..1 of a disc around (cx, cy) at pixel centre (x, y)."""
    d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
    return max(0.0, min(1.0, r - d + 0.5))


def pill(path, w, h, colour):
    """A rounded bar as wide as w and h high (the switch's rails)."""
    png(path, w, h, lambda x, y: colour + (int(255 * rounded(x, y, w, h, h / 2)),))


def ball(path, s):
    """The switch's thumb: a white disc with a grey rim."""
    def pixel(x, y):
        outer, inner = disc_around(s / 2, s / 2, s / 2, x, y), disc_around(s / 2, s / 2, s / 2 - 1, x, y)
        c = 255 if inner >= outer else 200
        return (c, c, c, int(255 * outer))
    png(path, s, s, pixel)


def star(path, s, colour):
    """A five-pointed star filling an s x s box."""
    import math
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = s * (0.48 if i % 2 == 0 else 0.2)
        pts.append((s / 2 + r * math.cos(a), s / 2 + r * math.sin(a)))

    def inside(px, py):
        hit = False
        for i in range(10):
            (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % 10]
            if (y1 > py) != (y2 > py) and px < (x2 - x1) * (py - y1) / (y2 - y1) + x1:
                hit = not hit
        return hit

    def pixel(x, y):
        n = sum(inside(x + (i + 0.5) / 3, y + (j + 0.5) / 3) for i in range(3) for j in range(3))
        return colour + (int(255 * n / 9),)
    png(path, s, s, pixel)


def head_icon(path, s):
    """The placeholder user picture: a green disc with a white head shape."""
    def pixel(x, y):
        cov = disc_around(s / 2, s / 2, s / 2, x, y)
        head = disc_around(s / 2, s * 0.4, s * 0.18, x, y)
        body = disc_around(s / 2, s * 0.95, s * 0.33, x, y)
        w = max(head, body)
        c = tuple(int(255 * w + v * (1 - w)) for v in (0x2A, 0xAE, 0x67))
        return c + (int(255 * cov),)
    png(path, s, s, pixel)


def round_panel(path, size=40, margin=8, r=8):
    """A white rounded panel with a soft shadow of `margin` pixels."""
    def pixel(x, y):
        inner = rounded(x - margin, y - margin, size - 2 * margin, size - 2 * margin, r)
        if margin <= x < size - margin and margin <= y < size - margin and inner >= 1.0:
            return (255, 255, 255, 255)
        dx = max(margin - x, 0, x - (size - 1 - margin))
        dy = max(margin - y, 0, y - (size - 1 - margin))
        d = (dx * dx + dy * dy) ** 0.5
        a = int(max(0.0, 1 - d / margin) ** 2 * 60)
        if inner > 0 and margin <= x < size - margin and margin <= y < size - margin:
            return (255, 255, 255, max(a, int(255 * inner)))
        return (0, 0, 0, a)
    png(path, size, size, pixel)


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


def ico(path, sizes, pixels=None):
    """An icon file of 32-bit BMP images (bottom-up, AND mask all zero);
    pixels(s) gives the rows of one size (the logo by default)."""
    pixels = pixels or logo_pixels
    images = []
    for s in sizes:
        px = pixels(s)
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


def blend(under, over):
    """over (r, g, b, a) painted on under, straight alpha."""
    a = over[3] / 255.0
    b = under[3] / 255.0
    out_a = a + b * (1 - a)
    if out_a == 0:
        return (0, 0, 0, 0)
    rgb = tuple(int((over[i] * a + under[i] * b * (1 - a)) / out_a) for i in range(3))
    return rgb + (int(out_a * 255),)


def tray_frame(step):
    """The logo with an orange dot going round its corners: frame `step`."""
    def pixels(s):
        px = logo_pixels(s)
        corners = [(0.78, 0.22), (0.78, 0.78), (0.22, 0.78), (0.22, 0.22)]
        fx, fy = corners[step % len(corners)]
        r = max(2.0, s * 0.16)
        for y in range(s):
            for x in range(s):
                cov = disc_around(fx * s, fy * s, r, x, y)
                if cov > 0:
                    px[y][x] = blend(px[y][x], (0xFF, 0x8A, 0x00, int(255 * cov)))
        return px
    return pixels


def flow_ball(w=178, h=80, states=4, shadow=10):
    """The floating ball: a blue pill on a soft shadow with a white card
    badge at its left; four state frames (normal, hover, pressed, disabled)."""
    fills = [(0x2F, 0x7B, 0xF6), (0x4A, 0x8D, 0xF8), (0x1F, 0x63, 0xD4), (0xA9, 0xC6, 0xF5)]
    ph = h - 2 * shadow
    def pixel(x, y):
        c = fills[x // w]
        fx = x % w
        # shadow: distance outside the pill, fading over `shadow` pixels
        px, py = fx - shadow, y - shadow
        cov = rounded(px, py, w - 2 * shadow, ph, ph / 2) if 0 <= px < w - 2 * shadow and 0 <= py < ph else 0.0
        cx = min(max(fx + 0.5, shadow + ph / 2), w - shadow - ph / 2)
        d = max(0.0, ((fx + 0.5 - cx) ** 2 + (y + 0.5 - h / 2) ** 2) ** 0.5 - ph / 2)
        out = (0, 0, 0, int(max(0.0, 1 - d / shadow) ** 2 * 70)) if d < shadow else (0, 0, 0, 0)
        if cov > 0:
            out = blend(out, (c[0], c[1], c[2], int(255 * cov)))
            # the badge: a white disc holding a blue card
            bx, by, br = shadow + ph / 2, h / 2, ph / 2 - 6
            bcov = disc_around(bx, by, br, fx, y)
            if bcov > 0:
                out = blend(out, (255, 255, 255, int(255 * bcov)))
                inner = abs(fx + 0.5 - bx) < br * 0.5 and abs(y + 0.5 - by) < br * 0.36
                if inner:
                    out = blend(out, (c[0], c[1], c[2], 255))
            # three text bars to the right of the badge
            tx0 = shadow + ph + 8
            for i, (ty, tw) in enumerate([(h / 2 - 11, 70), (h / 2 - 1, 56), (h / 2 + 9, 40)]):
                if tx0 <= fx < tx0 + tw and ty <= y < ty + 4:
                    out = blend(out, (255, 255, 255, 230 if i == 0 else 170))
        return out
    png("flow_bg.png", w * states, h, pixel)


def flow_menu_icons(s=16):
    """The floating ball's menu icons: hide, open the main window, exit."""
    blue, red = (0x2F, 0x7B, 0xF6), (0xE8, 0x4C, 0x3D)
    def pixel(x, y):
        i, fx, fy = x // s, x % s + 0.5, y + 0.5
        if i == 0:  # a bar: hide
            on = 3 <= fx <= s - 3 and s / 2 - 1.5 <= fy <= s / 2 + 1.5
            return blue + (255 if on else 0,)
        if i == 1:  # a window outline with a title bar: open
            inside = 2 <= fx <= s - 2 and 3 <= fy <= s - 3
            edge = inside and (fx < 3.5 or fx > s - 3.5 or fy < 6 or fy > s - 4.5)
            return blue + (255 if edge else 0,)
        # a power sign: exit
        d = ((fx - s / 2) ** 2 + (fy - s / 2 - 1) ** 2) ** 0.5
        ring = abs(d - 5) < 1.0 and not (abs(fx - s / 2) < 2.5 and fy < s / 2)
        bar = abs(fx - s / 2) < 1.0 and 2 <= fy <= s / 2
        return red + (255 if ring or bar else 0,)
    png("flow_menu_icon.png", s * 3, s, pixel)


def main():
    os.makedirs(OUT, exist_ok=True)
    button("btn_normal.png", [(0xFF, 0xFF, 0xFF, 255), (0xF2, 0xF6, 0xFF, 255), (0xE1, 0xEA, 0xFB, 255),
                              (0xF0, 0xF0, 0xF0, 255)])
    button("btn_strong.png", [(0x2F, 0x7B, 0xF6, 255), (0x4A, 0x8D, 0xF8, 255), (0x1F, 0x63, 0xD4, 255),
                              (0xA9, 0xC6, 0xF5, 255)])
    shadow_border("bg_shadowborder.png")
    close_icon("btn_dlg_close.png")
    type_icons("type_icons.png")
    pill("btn_switch_normal.png", 36, 18, (0xCC, 0xCC, 0xCC))
    pill("btn_switch_selected.png", 36, 18, (0x2F, 0x7B, 0xF6))
    ball("btn_switch_ball.png", 16)
    star("star_empty.png", 20, (0xD0, 0xD0, 0xD0))
    star("star_full.png", 20, (0xFF, 0xB4, 0x00))
    head_icon("icon_head.png", 40)
    round_panel("bg_round_shadow.png")
    round_panel("bg_qmto_invite_comment.png", 48, 8, 10)
    png("color_white.png", 4, 4, lambda x, y: (255, 255, 255, 255))
    arrow_down("bg_tip_arrow.png")
    button("btn_ok_empty.png", [(0x2F, 0x7B, 0xF6, 255), (0x4A, 0x8D, 0xF8, 255), (0x1F, 0x63, 0xD4, 255),
                                (0xA9, 0xC6, 0xF5, 255)], frame_w=80)
    scroll_thumb("sb_no_bkgnd.png")
    caption_glyph("btn_caption_max.png", [(10, 10, 10)])
    caption_glyph("btn_caption_restore.png", [(12, 9, 9), (9, 12, 9)])
    ico("logo.ico", [32, 16])
    for i in range(4):
        ico("tray_anim_%d.ico" % (i + 1), [32, 16], tray_frame(i))
    flow_ball()
    flow_menu_icons()


if __name__ == "__main__":
    main()
