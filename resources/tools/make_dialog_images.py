#!/usr/bin/env python3
"""Draws the dialogs' and the file rows' images (progress picture, check box,
result pictures, red point, question mark, result faces) as PNGs, with the
helpers of make_images.py.

Run from anywhere: python3 resources/tools/make_dialog_images.py
"""
from make_images import png, rounded, disc_around, blend

BLUE = (0x2F, 0x7B, 0xF6)
GREEN = (0x2E, 0xB8, 0x72)
RED = (0xF0, 0x4B, 0x4B)


def line_cov(x, y, ax, ay, bx, by, width):
    """Coverage of a stroke from (ax, ay) to (bx, by)."""
    px, py = x + 0.5, y + 0.5
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)))
    d = ((px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2) ** 0.5
    return max(0.0, min(1.0, width / 2.0 - d + 0.5))


def loading(w=120, h=100):
    """A sheet of paper with text lines, and a blue disc with an arrow down."""
    def pixel(x, y):
        out = (0, 0, 0, 0)
        if 25 <= x < 85 and 8 <= y < 88:
            cov = rounded(x - 25, y - 8, 60, 80, 6)
            out = blend(out, (0xE1, 0xEA, 0xFB, int(255 * cov)))
            for i in range(5):
                if 35 <= x < 75 - (i % 2) * 12 and 22 + i * 11 <= y < 26 + i * 11:
                    out = blend(out, BLUE + (160,))
        cov = disc_around(84, 72, 20, x, y)
        if cov > 0:
            out = blend(out, BLUE + (int(255 * cov),))
            arrow = max(line_cov(x, y, 84, 62, 84, 82, 4), line_cov(x, y, 76, 74, 84, 82, 4),
                        line_cov(x, y, 92, 74, 84, 82, 4))
            if arrow > 0:
                out = blend(out, (255, 255, 255, int(255 * arrow)))
        return out
    png("bg_loading.png", w, h, pixel)


def check_box(s=16):
    """Eight frames: normal, hover, pressed, disabled, then the same ticked."""
    borders = [(0xC0, 0xC4, 0xCC), BLUE, BLUE, (0xDD, 0xDD, 0xDD)]
    def pixel(x, y):
        f, fx = x // s, x % s
        ticked, state = f >= 4, f % 4
        cov = rounded(fx, y, s, s, 3)
        if cov <= 0:
            return (0, 0, 0, 0)
        inner = 1 <= fx < s - 1 and 1 <= y < s - 1
        if ticked:
            base = (0xA9, 0xC6, 0xF5) if state == 3 else BLUE
            out = base + (int(255 * cov),)
            tick = max(line_cov(fx, y, 3.5, 8, 6.5, 11, 2), line_cov(fx, y, 6.5, 11, 12.5, 4.5, 2))
            return blend(out, (255, 255, 255, int(255 * tick)))
        c = (255, 255, 255) if inner else borders[state]
        return c + (int(255 * cov),)
    png("check_bg.png", s * 8, s, pixel)


def red_point(s=6):
    png("bg_red_point.png", s, s, lambda x, y: RED + (int(255 * disc_around(s / 2, s / 2, s / 2, x, y)),))


def export_success(s=80):
    """A green disc with a white tick."""
    def pixel(x, y):
        cov = disc_around(s / 2, s / 2, s / 2 - 2, x, y)
        out = GREEN + (int(255 * cov),)
        tick = max(line_cov(x, y, 22, 41, 35, 54, 7), line_cov(x, y, 35, 54, 58, 28, 7))
        return blend(out, (255, 255, 255, int(255 * tick * cov)))
    png("bg_export_success.png", s, s, pixel)


def error_band(w=528, h=46):
    """A pale red band with a red warning disc at its left."""
    def pixel(x, y):
        out = (0xFF, 0xF1, 0xF0, int(255 * rounded(x, y, w, h, 4)))
        cov = disc_around(24, h / 2, 10, x, y)
        if cov > 0:
            out = blend(out, RED + (int(255 * cov),))
            mark = max(line_cov(x, y, 24, h / 2 - 5, 24, h / 2 + 1, 2.4), disc_around(24, h / 2 + 5, 1.3, x, y))
            out = blend(out, (255, 255, 255, int(255 * mark)))
        return out
    png("bg_error.png", w, h, pixel)


def question(s=16, frames=3):
    """A circled question mark: normal, hover, pressed."""
    colours = [(0xB0, 0xB8, 0xC4), BLUE, (0x1F, 0x63, 0xD4)]
    def pixel(x, y):
        c, fx = colours[x // s], x % s
        ring = disc_around(8, 8, 7.5, fx, y) - disc_around(8, 8, 6.3, fx, y)
        hook = max(line_cov(fx, y, 6, 6, 7, 4.5, 1.5), line_cov(fx, y, 7, 4.5, 9, 4.5, 1.5),
                   line_cov(fx, y, 9, 4.5, 10, 6, 1.5), line_cov(fx, y, 10, 6, 8, 8.5, 1.5),
                   line_cov(fx, y, 8, 8.5, 8, 10, 1.5), disc_around(8, 12, 1, fx, y))
        return c + (int(255 * max(0.0, min(1.0, max(ring, hook)))),)
    png("btn_question.png", s * frames, s, pixel)


def face(path, colour, smiling, s=16):
    """A round face in one colour with white eyes and a mouth curved up
    (smiling) or down."""
    def pixel(x, y):
        cov = disc_around(s / 2, s / 2, s / 2 - 0.5, x, y)
        eyes = max(disc_around(5.5, 6.5, 1.3, x, y), disc_around(10.5, 6.5, 1.3, x, y))
        cy = 7.5 if smiling else 14.0
        d = ((x + 0.5 - s / 2) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
        on_arc = y + 0.5 > cy + 1.5 if smiling else y + 0.5 < cy - 2.0
        mouth = max(0.0, min(1.0, 0.9 - abs(d - 3.8))) if on_arc else 0.0
        return blend(colour + (int(255 * cov),), (255, 255, 255, int(255 * max(eyes, mouth) * cov)))
    png(path, s, s, pixel)


def main():
    loading()
    check_box()
    red_point()
    export_success()
    error_band()
    question()
    face("img_smile.png", GREEN, True)
    face("img_sad.png", RED, False)


if __name__ == "__main__":
    main()
