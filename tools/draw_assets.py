#!/usr/bin/python3
"""Draws every picture of Zimo from code and writes them into assets/.

Usage: tools/draw_assets.py [--out DIR] [--only FILE...] [--preview DIR]

Needs Pillow only. The output is deterministic: every random choice comes from
a fixed seed, so redrawing gives the same pictures.
"""

import argparse
import io
import math
import os
import random
import struct

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype"
BOLD = os.path.join(FONT_DIR, "dejavu", "DejaVuSans-Bold.ttf")
SANS_BOLD = os.path.join(FONT_DIR, "liberation", "LiberationSans-Bold.ttf")

NAVY = (0, 0, 128)
# Edge pixels of the bubbles are blended toward this, since GIF keeps no partial alpha
# and the bubbles mostly sit on the dark night sea.
EDGE_TONE = (10, 16, 58)

# The body colour of each bubble, by colour code. Checked, and so to be changed together with:
# kBubbles in tests/ui/assets_test.cpp (the drawn and the embedded bubbles), and the colours of
# is_bubble_colour in tests/e2e/run.sh (1 to 6, in decimal: a bubble seen on the real screen).
BUBBLE_COLOURS = [
    (0xCE, 0x33, 0xCF),  # 1 magenta
    (0xE8, 0x28, 0x48),  # 2 red
    (0xEC, 0x85, 0x18),  # 3 orange
    (0xDD, 0xE0, 0x24),  # 4 yellow
    (0x32, 0xCA, 0x41),  # 5 green
    (0x21, 0x92, 0xDD),  # 6 blue
    (0xF4, 0xF4, 0xF4),  # 7 white: a matched bubble, no gloss
]


# ---------------------------------------------------------------- small helpers

def clamp(x, lo=0.0, hi=1.0):
    return lo if x < lo else hi if x > hi else x


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def to8(c):
    return tuple(int(round(clamp(v, 0, 255))) for v in c)


def scale(c, k):
    return tuple(v * k for v in c)


def font(path, size):
    return ImageFont.truetype(path, size)


def value_noise(rng, size, cells, octaves=4, persistence=0.55):
    """Fractal value noise as an 'L' image: random grids upscaled smoothly and summed."""
    w, h = size
    acc = None
    weight_sum = 0.0
    weight = 1.0
    for o in range(octaves):
        gw = max(2, int(cells * (2 ** o)))
        gh = max(2, int(gw * h / w) + 1)
        grid = Image.new("L", (gw, gh))
        grid.putdata([rng.randrange(256) for _ in range(gw * gh)])
        layer = grid.resize(size, Image.BICUBIC)
        weight_sum += weight
        acc = layer if acc is None else Image.blend(acc, layer, weight / weight_sum)
        weight *= persistence
    return acc


def stretch(mask, lo, hi, gamma=1.0):
    """Maps lo..hi of an 'L' image to 0..255 with a gamma, clipping outside."""
    lut = []
    for v in range(256):
        t = clamp((v - lo) / float(hi - lo))
        lut.append(int(255 * (t ** gamma)))
    return mask.point(lut)


def solid(size, colour, alpha=255):
    return Image.new("RGBA", size, tuple(colour) + (alpha,))


def screen(base, layer):
    """Screen blend of two RGB images (lightens, never clips harshly)."""
    return ImageChops.screen(base, layer)


# ---------------------------------------------------------------- glossy balls

def ball_shade(colour, u, v, glossy):
    """Colour of the ball surface at (u, v), both -1..1 from the centre."""
    rho2 = u * u + v * v
    rho = math.sqrt(rho2)
    z = math.sqrt(max(0.0, 1.0 - rho2))
    base = colour
    white = colour == BUBBLE_COLOURS[6]

    # Light from the upper left, relative to the centre so that the middle keeps the body colour.
    lx, ly, lz = -0.45, -0.55, 0.70
    ln = math.sqrt(lx * lx + ly * ly + lz * lz)
    lambert = (u * lx + v * ly + z * lz) / ln
    lambert0 = lz / ln
    directional = lambert - lambert0  # about 0 in the middle

    if white:
        rim = smoothstep(0.50, 1.0, rho) ** 1.3
        shadow = (168, 176, 198)
        c = mix(base, shadow, clamp(rim * 0.85 - directional * 0.25))
        return c

    rim = smoothstep(0.52, 1.0, rho) ** 1.2
    deep = scale(base, 0.38)
    c = mix(base, deep, clamp(rim * 0.9 - directional * 0.45))
    if directional > 0:
        c = mix(c, mix(base, (255, 255, 255), 0.35), clamp(directional * 0.5) * (1 - rim))

    if glossy:
        # Light passing through the ball gathers near the bottom edge.
        crescent = clamp(1.0 - abs(rho - 0.80) / 0.16) * smoothstep(0.15, 0.85, v + 0.35 * u)
        c = mix(c, mix(base, (255, 255, 255), 0.55), 0.55 * crescent)

        # The broad window reflection: an ellipse in the upper left, bright at its top.
        ang = math.radians(-35)
        du, dv = u + 0.30, v + 0.42
        ru = du * math.cos(ang) - dv * math.sin(ang)
        rv = du * math.sin(ang) + dv * math.cos(ang)
        e = (ru / 0.50) ** 2 + (rv / 0.30) ** 2
        if e < 1.0:
            edge = smoothstep(1.0, 0.80, e)
            fade = clamp(0.95 - (rv + 0.30) / 0.60 * 0.85)
            c = mix(c, (255, 255, 255), edge * fade * 0.92)

        # The small sharp spot of the light itself.
        d = math.hypot(u + 0.42, v + 0.50)
        c = mix(c, (255, 255, 255), smoothstep(0.11, 0.06, d))
    return c


def render_ball(size, colour, glossy=True, diameter=None):
    """RGBA ball with smooth alpha; the diameter defaults to 4/5 of the square."""
    if diameter is None:
        diameter = size * 0.8
    r = diameter / 2.0
    cx = cy = size / 2.0
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = img.load()
    ss = 4
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            if d > r + 1.0:
                continue
            if d < r - 1.0:
                cover = 1.0
            else:
                hits = 0
                for sy in range(ss):
                    for sx in range(ss):
                        ex = x + (sx + 0.5) / ss - cx
                        ey = y + (sy + 0.5) / ss - cy
                        if ex * ex + ey * ey <= r * r:
                            hits += 1
                cover = hits / float(ss * ss)
                if cover == 0:
                    continue
            u = clamp(dx / r, -1, 1)
            v = clamp(dy / r, -1, 1)
            c = ball_shade(colour, u, v, glossy)
            px[x, y] = to8(c) + (int(round(cover * 255)),)
    return img


def ball_gif_bytes(colour, glossy):
    """A 300 x 300 single-frame GIF with palette index 0 as the one transparent colour."""
    ball = render_ball(300, colour, glossy)
    alpha = ball.getchannel("A")
    opaque = alpha.point(lambda a: 255 if a >= 128 else 0)
    # Outside pixels take the body colour so that they spend no palette entries.
    rgb = Image.new("RGB", ball.size, colour)
    edged = Image.new("RGB", ball.size, EDGE_TONE)
    edged.paste(ball.convert("RGB"), (0, 0), alpha)
    rgb.paste(edged, (0, 0), opaque)

    palette = rgb.quantize(colors=255, method=Image.Quantize.MEDIANCUT)
    quant = rgb.quantize(palette=palette, dither=Image.Dither.FLOYDSTEINBERG)
    pal = palette.getpalette()[: 255 * 3]
    pal += [0, 0, 0] * (255 - len(pal) // 3)
    data = [i + 1 if m else 0 for i, m in zip(quant.getdata(), opaque.getdata())]
    out = Image.new("P", rgb.size, 0)
    out.putdata(data)
    out.putpalette([0, 0, 0] + pal)
    buf = io.BytesIO()
    out.save(buf, "GIF", transparency=0, optimize=False)
    return buf.getvalue()




# ---------------------------------------------------------------- lettering

def vertical_gradient(size, stops):
    """RGB image graded top to bottom through (position 0..1, colour) stops."""
    w, h = size
    col = Image.new("RGB", (1, h))
    px = col.load()
    for y in range(h):
        t = y / max(1, h - 1)
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                px[0, y] = to8(mix(c0, c1, (t - t0) / max(1e-6, t1 - t0)))
                break
    return col.resize((w, h), Image.NEAREST)


def lettering(text, size, colours, outline=(6, 10, 40), glow=(120, 200, 255), glow_alpha=0.55):
    """Glossy bubble-coloured letters, one colour per letter, on a transparent layer."""
    f = font(BOLD, size)
    pad = max(8, size // 3)
    x0, y0, x1, y1 = f.getbbox(text)
    w, h = x1 - x0 + 2 * pad, y1 - y0 + 2 * pad
    layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    union = Image.new("L", (w, h), 0)
    letters = []
    dots = []
    for i, ch in enumerate(text):
        m = Image.new("L", (w, h), 0)
        x = pad - x0 + f.getlength(text[:i])
        ImageDraw.Draw(m).text((x, pad - y0), ch, font=f, fill=255)
        if ch == "i":
            # The dot of the i becomes a small bubble of the letter's colour.
            stem = Image.new("L", (w, h), 0)
            ImageDraw.Draw(stem).text((x, pad - y0), "\u0131", font=f, fill=255)
            dot_box = ImageChops.subtract(m, stem).getbbox()
            m = stem
            if dot_box:
                dx0, dy0, dx1, dy1 = dot_box
                d = int((dx1 - dx0) * 1.25)
                cx, cy = (dx0 + dx1) / 2.0, (dy0 + dy1) / 2.0 + (dy1 - dy0) * 0.05
                dots.append((int(cx - d / 2.0), int(cy - d / 2.0), d, i))
                disc = Image.new("L", (w, h), 0)
                ImageDraw.Draw(disc).ellipse((cx - d / 2.0, cy - d / 2.0, cx + d / 2.0, cy + d / 2.0), fill=255)
                union = ImageChops.lighter(union, disc)
        letters.append(m)
        union = ImageChops.lighter(union, m)

    ring = max(2, size // 22)
    thick = union.filter(ImageFilter.MaxFilter(2 * ring + 1))
    halo = thick.filter(ImageFilter.MaxFilter(2 * (ring // 2) + 1)).filter(ImageFilter.GaussianBlur(size / 10.0))
    layer.paste(solid((w, h), glow), (0, 0), halo.point(lambda a: int(a * glow_alpha)))
    layer.paste(solid((w, h), outline), (0, 0), thick)

    # Letter body: light at the top, the bubble colour in the middle, deeper at the foot.
    ybox = union.getbbox() or (0, 0, w, h)
    top, bottom = ybox[1], ybox[3]
    for m, colour in zip(letters, colours):
        grad = Image.new("RGB", (w, h), colour)
        band = vertical_gradient((w, bottom - top), [
            (0.0, mix(colour, (255, 255, 255), 0.55)),
            (0.45, colour),
            (1.0, scale(colour, 0.55)),
        ])
        grad.paste(band, (0, top))
        layer.paste(grad, (0, 0), m)

    # Gloss: a soft white sheen over the upper part of every stroke, inset from its edge.
    inner = union.filter(ImageFilter.MinFilter(2 * max(1, size // 30) + 1))
    sheen = vertical_gradient((w, h), [(0.0, (0, 0, 0)), (max(0.0, top / h), (0, 0, 0)),
                                       (top / h + 0.01, (215, 215, 215)),
                                       ((top + (bottom - top) * 0.48) / h, (40, 40, 40)),
                                       ((top + (bottom - top) * 0.50) / h, (0, 0, 0)),
                                       (1.0, (0, 0, 0))]).convert("L")
    sheen = ImageChops.multiply(sheen, inner).filter(ImageFilter.GaussianBlur(max(0.6, size / 90.0)))
    layer.paste(solid((w, h), (255, 255, 255)), (0, 0), sheen)
    for bx, by, d, i in dots:
        layer.alpha_composite(render_ball(d, colours[i], True, diameter=d - 1), (bx, by))
    return layer


# ---------------------------------------------------------------- sky pieces

def star_field(rng, size, count, keep_out=None, bright=0.025, max_level=255):
    """Stars on black (RGB); keep_out(x, y) may return a dimming factor 0..1."""
    w, h = size
    img = Image.new("RGB", size, (0, 0, 0))
    px = img.load()
    glows = Image.new("RGB", size, (0, 0, 0))
    gd = ImageDraw.Draw(glows)
    for _ in range(count):
        x, y = rng.randrange(w), rng.randrange(h)
        k = 1.0 if keep_out is None else keep_out(x, y)
        if k <= 0:
            continue
        level = (rng.random() ** 2.4) * max_level * k
        tint = rng.choice([(1.0, 1.0, 1.0), (0.85, 0.92, 1.0), (1.0, 0.95, 0.85), (0.8, 0.88, 1.0)])
        c = to8(scale(tint, max(40 * k, level)))
        px[x, y] = c
        if rng.random() < bright * k:
            r = rng.uniform(1.2, 2.6)
            gc = to8(scale(tint, 200 * k))
            gd.ellipse((x - r, y - r, x + r, y + r), fill=gc)
            arm = int(r * rng.uniform(1.8, 3.2))
            lc = to8(scale(tint, 120 * k))
            gd.line((x - arm, y, x + arm, y), fill=lc)
            gd.line((x, y - arm, x, y + arm), fill=lc)
    glows = glows.filter(ImageFilter.GaussianBlur(0.9))
    return ImageChops.add(img, glows)


def nebula(rng, size, colour_a, colour_b, shape_mask, strength=1.0):
    """Soft coloured gas clouds (RGB on black) shaped by shape_mask ('L')."""
    n1 = value_noise(rng, size, 3, octaves=5, persistence=0.6)
    n2 = value_noise(rng, size, 4, octaves=5, persistence=0.55)
    d1 = ImageChops.multiply(stretch(n1, 95, 205, 1.4), shape_mask)
    d2 = ImageChops.multiply(stretch(n2, 110, 210, 1.6), shape_mask)
    black = Image.new("RGB", size, (0, 0, 0))
    a = Image.composite(Image.new("RGB", size, to8(scale(colour_a, strength))), black, d1)
    b = Image.composite(Image.new("RGB", size, to8(scale(colour_b, strength))), black, d2)
    return screen(a, b)


def shape_band(size, points, width):
    """A soft band along a polyline, as an 'L' mask."""
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).line(points, fill=255, width=width, joint="curve")
    return m.filter(ImageFilter.GaussianBlur(width * 0.45))


def planet(rng, radius, palette, light=(-0.62, -0.5), ring=None, rocky=False):
    """A shaded planet lit from the light direction, on a transparent layer.

    palette is (dark band, base, light band); ring is (inner, outer, tilt in degrees, flatness)
    in planet radii, or None."""
    extent = radius * (ring[1] if ring else 1.0)
    size = int(extent * 2 + 24)
    c = size / 2.0
    phases = [rng.uniform(0, 2 * math.pi) for _ in range(4)]
    swirl = value_noise(rng, (size, size), 5, octaves=3, persistence=0.5)
    spots = value_noise(rng, (size, size), 4, octaves=4, persistence=0.6)
    sw, spx = swirl.load(), spots.load()
    lx, ly = light
    lz = math.sqrt(max(0.0, 1 - lx * lx - ly * ly))
    dark, base, pale = palette

    def band_at(v):
        t = (0.5 + 0.22 * math.sin(7 * v + phases[0]) + 0.16 * math.sin(15 * v + phases[1])
             + 0.08 * math.sin(29 * v + phases[2]) + 0.05 * math.sin(53 * v + phases[3]))
        return clamp(t)

    def ring_colour(q):
        t = (q - ring[0]) / (ring[1] - ring[0])
        dens = 0.62 + 0.22 * math.sin(t * 13 + phases[0]) + 0.12 * math.sin(t * 29 + phases[1])
        dens *= smoothstep(0.0, 0.06, t) * smoothstep(1.0, 0.9, t)
        dens *= 1.0 - 0.85 * smoothstep(0.50, 0.53, t) * smoothstep(0.60, 0.57, t)  # the gap
        return mix(pale, base, t * 0.7), clamp(dens) * 0.9

    back = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    body = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    front = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    bpx, opx, fpx = back.load(), body.load(), front.load()
    if ring:
        tilt = math.radians(ring[2])
        ct, st = math.cos(tilt), math.sin(tilt)
    for y in range(size):
        for x in range(size):
            u, v = (x + 0.5 - c) / radius, (y + 0.5 - c) / radius
            rr = u * u + v * v
            if rr <= 1.0 + 2.0 / radius:
                cover = clamp((1.0 - math.sqrt(rr)) * radius + 0.5)
                z = math.sqrt(max(0.0, 1 - rr))
                lam = u * lx + v * ly + z * lz
                lit = smoothstep(-0.08, 0.75, lam)
                if rocky:
                    t = spx[x, y] / 255.0
                    col = mix(dark, pale, smoothstep(0.3, 0.75, t))
                else:
                    t = band_at(v + (sw[x, y] - 128) / 900.0)
                    col = mix(dark, base, smoothstep(0.0, 0.5, t))
                    col = mix(col, pale, smoothstep(0.5, 1.0, t))
                col = mix((2, 3, 10), col, 0.03 + 0.97 * lit)
                limb = smoothstep(0.82, 1.0, math.sqrt(rr)) * smoothstep(-0.1, 0.5, lam)
                col = mix(col, (190, 220, 255), 0.5 * limb)
                opx[x, y] = to8(col) + (int(255 * cover),)
            if ring:
                ra = u * ct + v * st
                rb = -u * st + v * ct
                q = math.hypot(ra, rb / ring[3])
                if ring[0] <= q <= ring[1]:
                    col, alpha = ring_colour(q)
                    # The far half of the ring gets less light than the near one.
                    col = scale(col, 1.0 if rb > 0 else 0.75)
                    target = fpx if rb > 0 else bpx
                    target[x, y] = to8(col) + (int(255 * alpha),)
    out = back
    out.alpha_composite(body)
    out.alpha_composite(front)
    return out


# ---------------------------------------------------------------- title picture

# The title window's client area is exactly this picture: kClientWidth and kClientHeight in
# screens/title_window.cpp.
TITLE_SIZE = (697, 466)
# Left, top, width and height in pixels of the words the player clicks; the window's click
# areas are screens/title_window.cpp's imgPlay, imgRules, imgAbout and imgExit, in twips
# (15 to the pixel).
CLICK_AREAS = {
    "Play": (496, 320, 73, 49),
    "Rules": (1, 405, 132, 60),
    "About": (140, 405, 132, 60),
    "Exit": (614, 405, 82, 60),
}
WORD_COLOURS = {
    "Play": (120, 200, 255),
    "Rules": (235, 40, 45),
    "About": (235, 40, 45),
    "Exit": (165, 165, 170),
}


def fit_font(words, boxes, pad):
    """Largest bold size at which every word fits inside its box with pad on each side."""
    for size in range(80, 8, -1):
        f = font(SANS_BOLD, size)
        ok = True
        for word, (_, _, w, h) in zip(words, boxes):
            x0, y0, x1, y1 = f.getbbox(word)
            if x1 - x0 > w - 2 * pad or y1 - y0 > h - 2 * pad:
                ok = False
                break
        if ok:
            return f
    raise ValueError("no font size fits")


def button_word(canvas, word, box, f, colour):
    """A word centred in its click area on a faint glass plate, all inside the area."""
    x, y, w, h = box
    plate = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    pd = ImageDraw.Draw(plate)
    pd.rounded_rectangle((1, 1, w - 2, h - 2), radius=min(w, h) // 4,
                         fill=(10, 14, 40, 150), outline=to8(colour) + (120,), width=1)
    sheen = vertical_gradient((w, h), [(0.0, (90, 90, 90)), (0.5, (0, 0, 0)), (1.0, (0, 0, 0))]).convert("L")
    inner = Image.new("L", (w, h), 0)
    ImageDraw.Draw(inner).rounded_rectangle((3, 3, w - 4, h // 2), radius=min(w, h) // 5, fill=255)
    plate.alpha_composite(Image.merge("RGBA", [solid((w, h), (255, 255, 255)).getchannel(0)] * 3 +
                                      [ImageChops.multiply(sheen, inner).point(lambda a: a // 3)]))

    bx0, by0, bx1, by1 = f.getbbox(word)
    tx = (w - (bx1 - bx0)) / 2.0 - bx0
    ty = (h - (by1 - by0)) / 2.0 - by0
    text = Image.new("L", (w, h), 0)
    ImageDraw.Draw(text).text((tx, ty), word, font=f, fill=255)
    glow = text.filter(ImageFilter.GaussianBlur(3)).point(lambda a: min(255, a * 2))
    plate.paste(solid((w, h), to8(scale(colour, 0.6))), (0, 0),
                ImageChops.multiply(glow, plate.getchannel("A").point(lambda a: 255 if a else 0)))
    shadow = text.filter(ImageFilter.MaxFilter(3))
    plate.paste(solid((w, h), (0, 0, 0)), (1, 2), shadow.point(lambda a: a * 3 // 4))
    face = vertical_gradient((w, h), [(0.0, mix(colour, (255, 255, 255), 0.45)),
                                       (0.55, colour), (1.0, scale(colour, 0.75))])
    plate.paste(face, (0, 0), text)
    canvas.alpha_composite(plate, (x, y))


def title_picture():
    rng = random.Random(1974)
    w, h = TITLE_SIZE
    sky = vertical_gradient((w, h), [(0.0, (3, 3, 14)), (0.6, (8, 7, 30)), (1.0, (4, 4, 16))])

    gas = nebula(rng, (w, h), (120, 40, 170), (30, 110, 190),
                 shape_band((w, h), [(-40, 420), (160, 300), (360, 250), (560, 120), (760, 30)], 190),
                 strength=0.85)
    gas2 = nebula(rng, (w, h), (200, 60, 120), (60, 40, 160),
                  shape_band((w, h), [(-20, 80), (120, 140), (250, 130)], 120), strength=0.45)
    sky = screen(screen(sky, gas), gas2)
    sky = ImageChops.add(sky, star_field(rng, (w, h), 900))

    canvas = sky.convert("RGBA")
    giant = planet(rng, 66, ((120, 70, 45), (205, 150, 100), (245, 228, 200)),
                   ring=(1.4, 2.05, -16, 0.26))
    canvas.alpha_composite(giant, (600 - giant.width // 2, 110 - giant.height // 2))
    moon = planet(rng, 13, ((60, 80, 110), (120, 150, 190), (210, 230, 250)), rocky=True)
    canvas.alpha_composite(moon, (440 - moon.width // 2, 214 - moon.height // 2))

    # Bubbles drifting through space, in the colours of the game.
    drift = [(64, 300, 34, 1), (130, 350, 22, 5), (22, 236, 16, 3), (205, 318, 14, 6),
             (402, 318, 40, 4), (350, 376, 20, 2), (470, 252, 18, 6), (640, 300, 26, 5),
             (300, 356, 12, 1), (590, 250, 12, 3), (430, 410, 16, 6), (540, 420, 22, 1)]
    for cx, cy, d, k in drift:
        b = render_ball(d * 2, BUBBLE_COLOURS[k - 1], True, diameter=d * 2 - 2)
        canvas.alpha_composite(b, (cx - d, cy - d))

    letters = lettering("Zimo", 140, [BUBBLE_COLOURS[5], BUBBLE_COLOURS[4], BUBBLE_COLOURS[2],
                                      BUBBLE_COLOURS[0]])
    canvas.alpha_composite(letters, (1, 11))

    words = list(CLICK_AREAS)
    small = fit_font(["Play"], [CLICK_AREAS["Play"]], 6)
    big = fit_font(["Rules", "About", "Exit"], [CLICK_AREAS[k] for k in ("Rules", "About", "Exit")], 8)
    for word in words:
        button_word(canvas, word, CLICK_AREAS[word], small if word == "Play" else big, WORD_COLOURS[word])

    buf = io.BytesIO()
    canvas.convert("RGB").save(buf, "JPEG", quality=92, optimize=True, subsampling=0)
    return buf.getvalue()


# ---------------------------------------------------------------- game background

BACKGROUND_SIZE = (340, 652)
VISIBLE_WIDTH = 305          # the window shows only this much of the picture's width
                             # (the preview crops to it; the scene runs on beyond it):
                             # the game window's client width, kClientWidth in
                             # game/game_window.cpp
BOARD = (40, 70, 265, 596)   # left, top, right, bottom of the well of bubbles: the game
                             # window's 25 x 25 cells from (40, 70) and its frame lines, as
                             # tests/ui/layout_test.cpp checks them
HORIZON = 420
MOON = (286, 104, 14)


def penguin(height, facing=1, pose=0):
    """An Adelie penguin in moonlight, about height pixels tall, on a transparent layer."""
    k = 4
    H = height * k
    W = int(H * 0.7)
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    cx = W / 2.0
    black = (18, 20, 34, 255)
    rim = (70, 86, 120, 255)
    white = (226, 232, 242, 255)
    orange = (238, 140, 40, 255)
    # Feet first, the body stands on them.
    fy = H * 0.93
    for dx in (-0.13, 0.13):
        d.ellipse((cx + dx * H - H * 0.09, fy - H * 0.03, cx + dx * H + H * 0.09, fy + H * 0.05), fill=orange)
    body = (cx - H * 0.25, H * 0.26, cx + H * 0.25, H * 0.95)
    d.ellipse(body, fill=black)
    # Moonlight catches the edge that faces the moon (to the right).
    d.ellipse((body[0] + H * 0.05, body[1], body[2] + H * 0.01, body[3] - H * 0.01), fill=rim)
    d.ellipse((body[0], body[1], body[2] - H * 0.03, body[3]), fill=black)
    belly = (cx - H * 0.17 + facing * H * 0.03, H * 0.38, cx + H * 0.17 + facing * H * 0.03, H * 0.92)
    d.ellipse(belly, fill=white)
    # Flippers, one raised a little when pose is 1.
    lift = -0.12 if pose == 1 else 0.0
    fl = [(cx - H * 0.22, H * 0.42), (cx - H * 0.36, H * (0.70 + lift)), (cx - H * 0.20, H * 0.64)]
    fr = [(cx + H * 0.22, H * 0.42), (cx + H * 0.33, H * 0.72), (cx + H * 0.20, H * 0.64)]
    d.polygon(fl, fill=black)
    d.polygon(fr, fill=black)
    # Head, eye ring and beak.
    hx = cx + facing * H * 0.05
    hr = H * 0.15
    d.ellipse((hx - hr, H * 0.10, hx + hr, H * 0.10 + 2 * hr), fill=black)
    ex = hx + facing * hr * 0.45
    ey = H * 0.10 + hr * 0.85
    er = hr * 0.24
    d.ellipse((ex - er, ey - er, ex + er, ey + er), fill=white)
    d.ellipse((ex - er * 0.45, ey - er * 0.45, ex + er * 0.45, ey + er * 0.45), fill=(10, 10, 16, 255))
    bx = hx + facing * hr * 0.85
    by = H * 0.10 + hr * 1.15
    d.polygon([(bx, by - hr * 0.22), (bx + facing * hr * 0.75, by + hr * 0.05), (bx, by + hr * 0.22)],
              fill=orange)
    return img.resize((max(1, W // k), height), Image.LANCZOS)


def iceberg(rng, width, height, profile, lit_from=1):
    """A faceted iceberg standing on the waterline, with its rippled reflection below.

    profile lists (x, height) pairs, both 0..1, for the outline of its top from left to right.
    The picture is width x (2 * height); the waterline is its middle row."""
    k = 3
    W, H = width * k, height * k
    top = []
    for i, (x, y) in enumerate(profile):
        jitter = 0 if i in (0, len(profile) - 1) else rng.uniform(-0.04, 0.04)
        top.append((x * W, H - clamp(y + jitter) * H))
    # Break every edge once more so that the outline looks chipped.
    rough = [top[0]]
    for (x0, y0), (x1, y1) in zip(top, top[1:]):
        t = rng.uniform(0.35, 0.65)
        rough.append((x0 + (x1 - x0) * t, y0 + (y1 - y0) * t + rng.uniform(-0.05, 0.05) * H))
        rough.append((x1, y1))
    top = rough

    above = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(above)
    shadow_ice, lit_ice, glow_ice = (34, 62, 112), (198, 222, 242), (232, 244, 255)
    for (x0, y0), (x1, y1) in zip(top, top[1:]):
        slope = (y1 - y0) / max(1.0, x1 - x0)  # downhill to the right faces the moon
        shade = clamp(0.45 + slope * 0.9 * lit_from + rng.uniform(-0.1, 0.1), 0.08, 1.0)
        upper = mix(shadow_ice, lit_ice, shade)
        lower = mix(upper, (24, 56, 104), 0.55)
        mid_y0 = y0 + (H - y0) * rng.uniform(0.35, 0.55)
        mid_y1 = y1 + (H - y1) * rng.uniform(0.35, 0.55)
        d.polygon([(x0, y0), (x1, y1), (x1, mid_y1), (x0, mid_y0)], fill=to8(upper) + (255,))
        d.polygon([(x0, mid_y0), (x1, mid_y1), (x1, H), (x0, H)], fill=to8(lower) + (255,))
        if shade > 0.6:
            d.line([(x0, y0), (x1, y1)], fill=to8(glow_ice) + (255,), width=k)
    # Vertical cracks give the walls some depth.
    for _ in range(int(W / (12 * k))):
        x = rng.uniform(0.05, 0.95) * W
        d.line([(x, H * rng.uniform(0.3, 0.7)), (x + rng.uniform(-4, 4) * k, H)], fill=(20, 44, 90, 150), width=k)
    d.rectangle((0, H - 2 * k, W, H), fill=(18, 40, 84, 255))
    mask = Image.new("L", (W, H), 0)
    ImageDraw.Draw(mask).polygon(top + [(W, H), (0, H)], fill=255)
    above.putalpha(ImageChops.multiply(above.getchannel("A"), mask))
    above = above.resize((width, height), Image.LANCZOS)

    # Reflection: flipped, dimmer, bluer, and broken into ripples.
    refl = above.transpose(Image.FLIP_TOP_BOTTOM)
    refl = Image.blend(refl, Image.new("RGBA", refl.size, (10, 30, 80, 0)), 0.45)
    refl.putalpha(refl.getchannel("A").point(lambda a: int(a * 0.55)))
    fade = vertical_gradient((width, height), [(0.0, (255, 255, 255)), (1.0, (0, 0, 0))]).convert("L")
    refl.putalpha(ImageChops.multiply(refl.getchannel("A"), fade))
    rippled = Image.new("RGBA", refl.size, (0, 0, 0, 0))
    for y in range(height):
        shift = int(round(math.sin(y * 0.9 + rng.uniform(0, 0.6)) * (1 + y * 0.04)))
        rippled.paste(refl.crop((0, y, width, y + 1)), (shift, y))
    out = Image.new("RGBA", (width, 2 * height), (0, 0, 0, 0))
    out.alpha_composite(above, (0, 0))
    out.alpha_composite(rippled, (0, height))
    return out


def ice_floe(width, height, rng):
    """A flat floe seen from a little above: a pale top and a blue-shadowed front."""
    k = 3
    W, H = width * k, height * k
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    top = int(H * 0.42)
    edge = []
    for i in range(9):
        x = W * i / 8.0
        edge.append((x, top * rng.uniform(0.0, 0.35) + (0 if 0 < i < 8 else top * 0.5)))
    d.polygon(edge + [(W, top), (0, top)], fill=(196, 218, 236, 255))
    front = [(0, top)] + [(W * i / 8.0, top + rng.uniform(-2, 2) * k) for i in range(1, 8)] + [(W, top), (W, H), (0, H)]
    d.polygon(front, fill=(70, 112, 160, 255))
    d.rectangle((0, top, W, top + H * 0.05), fill=(150, 186, 220, 255))
    d.rectangle((0, H - H * 0.08, W, H), fill=(34, 60, 104, 255))
    return img.resize((width, height), Image.LANCZOS)


def aurora(rng, size):
    """Soft green and teal curtains of light (RGB on black)."""
    w, h = size
    streaks = value_noise(rng, (w, 8), 24, octaves=3, persistence=0.6).resize((w, h), Image.BICUBIC)
    streaks = stretch(streaks, 90, 220, 1.3)
    band = Image.new("L", size, 0)
    bd = ImageDraw.Draw(band)
    pts = []
    for x in range(-20, w + 21, 10):
        y = 150 + 55 * math.sin(x / 70.0 + 0.6) + 25 * math.sin(x / 23.0)
        pts.append((x, y))
    for i in range(40):
        t = i / 39.0
        off = -70 + 140 * t
        lvl = int(255 * math.exp(-((t - 0.45) / 0.25) ** 2) * (0.6 if t > 0.5 else 1.0))
        bd.line([(x, y + off) for x, y in pts], fill=lvl, width=6)
    band = band.filter(ImageFilter.GaussianBlur(10))
    light = ImageChops.multiply(band, streaks)
    green = Image.composite(Image.new("RGB", size, (40, 200, 130)), Image.new("RGB", size, 0), light)
    fringe = Image.composite(Image.new("RGB", size, (90, 60, 170)),
                             Image.new("RGB", size, 0),
                             ImageChops.offset(light, 0, -40).point(lambda a: a // 2))
    return screen(green, fringe)


def background_picture():
    rng = random.Random(2001)
    w, h = BACKGROUND_SIZE
    bl, bt, br, bb = BOARD
    sky = vertical_gradient((w, HORIZON), [(0.0, (2, 4, 24)), (0.55, (6, 14, 48)), (1.0, (22, 44, 96))])
    sea = vertical_gradient((w, h - HORIZON), [(0.0, (10, 28, 70)), (0.15, (6, 20, 56)), (1.0, (3, 12, 40))])
    pic = Image.new("RGB", (w, h))
    pic.paste(sky, (0, 0))
    pic.paste(sea, (0, HORIZON))

    def star_dim(x, y):
        if y > HORIZON - 6:
            return 0
        inside = bl - 4 < x < br + 4 and bt - 4 < y < bb
        return 0.45 if inside else 1.0
    pic = ImageChops.add(pic, star_field(rng, (w, h), 420, star_dim, bright=0.03, max_level=230))
    sky_glow = aurora(rng, (w, HORIZON))
    glow_full = Image.new("RGB", (w, h), 0)
    glow_full.paste(sky_glow, (0, 0))
    pic = screen(pic, glow_full.point(lambda v: int(v * 0.7)))

    canvas = pic.convert("RGBA")
    mx, my, mr = MOON
    halo = Image.new("L", (w, h), 0)
    ImageDraw.Draw(halo).ellipse((mx - mr * 3, my - mr * 3, mx + mr * 3, my + mr * 3), fill=90)
    halo = halo.filter(ImageFilter.GaussianBlur(mr * 1.3))
    canvas.paste(solid((w, h), (150, 180, 230)), (0, 0), halo)
    moon = planet(rng, mr, ((170, 176, 190), (214, 218, 226), (246, 248, 252)), light=(0.45, -0.3),
                  rocky=True)
    canvas.alpha_composite(moon, (mx - moon.width // 2, my - moon.height // 2))

    # Moonlight on the water: short bright ripples under the moon, fading with distance.
    rip = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    rd = ImageDraw.Draw(rip)
    for _ in range(260):
        y = HORIZON + int((rng.random() ** 1.6) * (h - HORIZON))
        spread = 10 + (y - HORIZON) * 0.22
        x = mx + rng.gauss(0, spread)
        ln = rng.uniform(3, 7) + (y - HORIZON) * 0.05
        a = int(200 * (1 - (y - HORIZON) / (h - HORIZON)) ** 0.5 * rng.uniform(0.4, 1.0))
        rd.line((x - ln, y, x + ln, y), fill=(190, 215, 255, a))
    for _ in range(320):
        y = HORIZON + int((rng.random() ** 1.3) * (h - HORIZON))
        x = rng.uniform(0, w)
        ln = rng.uniform(2, 5) + (y - HORIZON) * 0.03
        rd.line((x - ln, y, x + ln, y), fill=(90, 130, 200, rng.randint(25, 70)))
    canvas.alpha_composite(rip.filter(ImageFilter.GaussianBlur(0.4)))

    # Distant bergs on the horizon, then the big ones at the sides.
    far = [(84, 58, 16, [(0, 0), (0.2, 0.7), (0.45, 1.0), (0.7, 0.8), (1, 0)]),
           (150, 30, 9, [(0, 0), (0.3, 0.9), (0.6, 1.0), (1, 0)]),
           (212, 52, 20, [(0, 0), (0.25, 0.6), (0.5, 1.0), (0.62, 0.9), (1, 0)])]
    for x, bw, bh, profile in far:
        b = iceberg(rng, bw, bh, profile)
        b = Image.blend(b, Image.new("RGBA", b.size, (22, 44, 96, 0)), 0.5)
        canvas.alpha_composite(b, (x - bw // 2, HORIZON - bh))
    left = [(0, 0.25), (0.12, 0.62), (0.30, 1.0), (0.42, 0.86), (0.55, 0.74), (0.72, 0.52),
            (0.86, 0.30), (1, 0)]
    right = [(0, 0), (0.10, 0.38), (0.26, 0.66), (0.40, 1.0), (0.52, 0.92), (0.64, 0.70),
             (0.80, 0.74), (1, 0.45)]
    for x, bw, bh, water, profile in [(-22, 100, 150, HORIZON + 20, left),
                                      (236, 110, 178, HORIZON + 30, right)]:
        b = iceberg(rng, bw, bh, profile)
        canvas.alpha_composite(b, (x, water - bh))

    # Penguins gather on the floes in front.
    floes = [(-10, 593, 84, 70), (234, 592, 122, 72)]
    for x, y, fw, fh in floes:
        canvas.alpha_composite(ice_floe(fw, fh, rng), (x, y))
    crowd = [(2, 592, 30, 1, 0), (26, 604, 27, 1, 1), (48, 596, 22, 1, 0),
             (240, 600, 28, -1, 0), (268, 594, 24, -1, 1), (281, 607, 27, -1, 0)]
    for x, y, ph, facing, pose in crowd:
        p = penguin(ph, facing, pose)
        shadow = Image.new("RGBA", (p.width + 6, 6), (0, 0, 0, 0))
        ImageDraw.Draw(shadow).ellipse((0, 0, p.width + 5, 5), fill=(20, 40, 80, 120))
        canvas.alpha_composite(shadow, (x - 3, y + ph - 4))
        canvas.alpha_composite(p, (x, y))

    # Inside the well the scene is toned down: highlights squeezed hard, shadows kept, so that
    # ice and moonlit water stay visible there without competing with the bubbles.
    knee = 34
    lut = [v if v < knee else int(knee + (v - knee) * 0.16) for v in range(256)]
    tamed = canvas.convert("RGB").point(lut * 3)
    tamed = Image.blend(tamed, Image.new("RGB", (w, h), (2, 6, 26)), 0.3)
    well = Image.new("L", (w, h), 0)
    ImageDraw.Draw(well).rectangle((bl + 1, bt + 1, br - 2, bb - 2), fill=255)
    well = well.filter(ImageFilter.GaussianBlur(2))
    canvas.paste(tamed.convert("RGBA"), (0, 0), well)

    # Title lettering, centred over the well; even its glow stays clear of the well's top edge.
    letters = lettering("Zimo", 58, [BUBBLE_COLOURS[5], BUBBLE_COLOURS[4], BUBBLE_COLOURS[2],
                                     BUBBLE_COLOURS[0]], glow_alpha=0.45)
    alpha = letters.getchannel("A")
    solid_box = alpha.point(lambda a: 255 if a > 128 else 0).getbbox()
    glow_box = alpha.point(lambda a: 255 if a > 12 else 0).getbbox()
    lx = (bl + br) // 2 - (solid_box[0] + solid_box[2]) // 2
    ly = min(3 - solid_box[1], (bt - 6) - glow_box[3])
    canvas.alpha_composite(letters, (lx, ly))

    buf = io.BytesIO()
    canvas.convert("RGB").save(buf, "PNG", optimize=True)
    return buf.getvalue()

# ---------------------------------------------------------------- icon and pointer files

def _bmp_rows(rows, bpp):
    """Packs top-down rows of indices as bottom-up BMP rows padded to 4 bytes."""
    out = bytearray()
    for row in reversed(rows):
        bits = bytearray()
        if bpp == 8:
            bits.extend(row)
        else:
            acc, n = 0, 0
            for v in row:
                acc = (acc << 1) | (v & 1)
                n += 1
                if n == 8:
                    bits.append(acc)
                    acc, n = 0, 0
            if n:
                bits.append(acc << (8 - n))
        while len(bits) % 4:
            bits.append(0)
        out.extend(bits)
    return bytes(out)


def icon_file(kind, size, bpp, palette, index_rows, mask_rows, hotspot=(0, 0)):
    """One-image .ico (kind 1) or .cur (kind 2) in the classic BMP layout with an AND mask.

    mask_rows hold 1 where the pixel is transparent."""
    xor = _bmp_rows(index_rows, bpp)
    andm = _bmp_rows(mask_rows, 1)
    colours = len(palette)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bpp, 0,
                         len(xor) + len(andm), 0, 0, colours, 0)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    image = header + pal + xor + andm
    if kind == 1:
        field1, field2 = 1, bpp
    else:
        field1, field2 = hotspot
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, colours % 256, 0,
                        field1, field2, len(image), 6 + 16)
    return struct.pack("<HHH", 0, kind, 1) + entry + image


def blank_cursor_bytes():
    """32 x 32 pointer in which every pixel is transparent."""
    zeros = [[0] * 32 for _ in range(32)]
    ones = [[1] * 32 for _ in range(32)]
    return icon_file(2, 32, 1, [(0, 0, 0), (255, 255, 255)], zeros, ones, hotspot=(16, 16))


def icon_bytes():
    """48 x 48, 256-colour window icon: three glossy bubbles in a heap."""
    big = 192
    canvas = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = 104
    for colour, (x, y) in ((BUBBLE_COLOURS[5], (2, 86)), (BUBBLE_COLOURS[4], (86, 86)),
                           (BUBBLE_COLOURS[1], (44, 12))):
        ball = render_ball(d, colour, True, diameter=d - 2)
        canvas.alpha_composite(ball, (x, y))
    small = canvas.resize((48, 48), Image.LANCZOS)
    alpha = small.getchannel("A")
    opaque = alpha.point(lambda a: 255 if a >= 110 else 0)
    rgb = Image.new("RGB", small.size, (20, 24, 60))
    rgb.paste(small.convert("RGB"), (0, 0), alpha)
    palette = rgb.quantize(colors=255, method=Image.Quantize.MEDIANCUT)
    quant = rgb.quantize(palette=palette, dither=Image.Dither.NONE)
    pal = palette.getpalette()[: 255 * 3]
    pal += [0, 0, 0] * (255 - len(pal) // 3)
    colours = [(0, 0, 0)] + [tuple(pal[i:i + 3]) for i in range(0, 255 * 3, 3)]
    idx = list(quant.getdata())
    op = list(opaque.getdata())
    index_rows = [[idx[y * 48 + x] + 1 if op[y * 48 + x] else 0 for x in range(48)] for y in range(48)]
    mask_rows = [[0 if op[y * 48 + x] else 1 for x in range(48)] for y in range(48)]
    return icon_file(1, 48, 8, colours, index_rows, mask_rows)

def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--out", default=os.path.join(here, "..", "assets"))
    ap.add_argument("--only", nargs="*", help="draw only these files")
    ap.add_argument("--preview", help="also write board mock-ups for checking by eye into this folder")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    def wanted(name):
        return not args.only or name in args.only

    def write(name, data):
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(data)
        print("%-16s %7d bytes" % (name, len(data)))

    for k, colour in enumerate(BUBBLE_COLOURS, start=1):
        name = "bubble%d.gif" % k
        if wanted(name):
            write(name, ball_gif_bytes(colour, glossy=(k != 7)))
    if wanted("title.jpg"):
        write("title.jpg", title_picture())
    if wanted("background.png"):
        write("background.png", background_picture())
    if wanted("zimo.ico"):
        write("zimo.ico", icon_bytes())
    if wanted("blank.cur"):
        write("blank.cur", blank_cursor_bytes())

    if args.preview:
        write_previews(args.out, args.preview)


def write_previews(assets, folder):
    """Mock-ups: the board with bubbles at 25 x 25 on the background, and the bubbles large."""
    os.makedirs(folder, exist_ok=True)
    bg = Image.open(os.path.join(assets, "background.png")).convert("RGBA")
    balls = [Image.open(os.path.join(assets, "bubble%d.gif" % k)).convert("RGBA") for k in range(1, 8)]
    cells = [b.resize((25, 25), Image.BOX) for b in balls]
    rng = random.Random(7)
    shot = bg.copy()
    bl, bt, br, bb = BOARD
    heights = [rng.randint(3, 13) for _ in range(9)]
    for c in range(9):
        for r in range(heights[c]):
            k = rng.randint(1, 7) if r < heights[c] - 1 else rng.randint(1, 6)
            shot.alpha_composite(cells[k - 1], (bl + 25 * c, bb - 1 - 25 * (r + 1)))
    for r, k in ((20, 2), (19, 5), (18, 3)):
        shot.alpha_composite(cells[k - 1], (bl + 100, bb - 1 - 25 * (r + 1)))
    d = ImageDraw.Draw(shot)
    d.line((bl - 2, bt - 1, br - 1, bt - 1), fill=(0, 0, 0), width=2)
    d.line((bl - 1, bb - 1, br - 1, bb - 1), fill=(0, 0, 0), width=2)
    d.line((bl - 1, bt - 2, bl - 1, bb - 1), fill=(0, 0, 0), width=2)
    d.line((br - 1, bt - 2, br - 1, bb - 1), fill=(0, 0, 0), width=2)
    d.rectangle((72, 606, 231, 640), outline=(128, 128, 128))
    f = font(SANS_BOLD, 27)
    d.text((152, 623), "1260", font=f, fill=(255, 255, 255), anchor="mm")
    window = Image.new("RGBA", (305, 650), NAVY + (255,))
    window.alpha_composite(shot.crop((0, 0, VISIBLE_WIDTH, 650)))
    window.convert("RGB").save(os.path.join(folder, "board.png"))
    window.convert("RGB").resize((610, 1300), Image.NEAREST).crop((0, 0, 610, 700)).save(
        os.path.join(folder, "board_top_x2.png"))
    window.convert("RGB").resize((610, 1300), Image.NEAREST).crop((0, 600, 610, 1300)).save(
        os.path.join(folder, "board_bottom_x2.png"))
    sheet = Image.new("RGBA", (7 * 150, 150 + 25 * 6), (10, 16, 58, 255))
    for i, b in enumerate(balls):
        sheet.alpha_composite(b.resize((150, 150), Image.LANCZOS), (150 * i, 0))
        sheet.alpha_composite(cells[i].resize((100, 100), Image.NEAREST), (150 * i + 25, 160))
    sheet.convert("RGB").save(os.path.join(folder, "bubbles.png"))


if __name__ == "__main__":
    main()
