"""Levels 26-30."""
import math
import random
from svgkit import *
from levelkit import Level, zigzag, row_points
from levels_02 import hearts, ring, rect_d
from levels_04 import museum


def web(doc, cx, cy, r, seed):
    out = union(doc, blob(cx, cy, r, r * 0.95, 10, 0.12, seed), '#e4e4ee', d=0.12, rim='#c6c6d6', sw=0.05)
    for k in range(8):
        a = math.radians(k * 45 + 10)
        out += line([(cx, cy), (cx + math.cos(a) * r * 0.92, cy + math.sin(a) * r * 0.92)], '#a9a9c0', 0.04)
    for rr in (0.3, 0.55, 0.8):
        pts = [(cx + math.cos(math.radians(k * 45 + 10)) * r * rr, cy + math.sin(math.radians(k * 45 + 10)) * r * rr) for k in range(9)]
        out += line(pts, '#a9a9c0', 0.04)
    return out


def level26():
    L = Level(26, 'level_attic_spider', 1026, 'Clear the webs, spare the spider!', pop='attic_friends')
    bg = Doc()
    bg.add(full_rect('#a57a55'))
    for i in range(12):
        bg.add(line([(-5.4 + i * 1.0, -9.6), (-5.4 + i * 1.0, 9.6)], '#93694a', 0.08))
    bg.add(shade(bg, rect(0, -7.3, 10.8, 5.0), '#6e4a30', d=0.0), line([(-5.4, -4.8), (5.4, -4.8)], INK, SW))
    bg.add(shade(bg, rect(0, 5.2, 10.8, 0.6), '#6e4a30', d=0.05))
    L.layer('background', 0, bg, full=True)

    hd = Doc()
    hd.add(shade(hd, circle(-1.8, 2.2, 1.25), '#6e4a30', d=0.08))
    hd.add(fill(circle(-1.8, 2.2, 1.05), hd.vgrad('#2a3a7a', '#5a6fb8'), sw=SW))
    hd.add(fill(circle(-1.3, 2.7, 0.25), '#fff3c4', outline=False))
    hd.add(critter(hd, -1.9, 2.05, 0.62, 'owl', '#a0683a', '#fff6dc', 'happy', body=False))
    hd.add(shade(hd, path('M0.9 -3.2 L0.9 -2.0 Q2.0 -0.9 3.1 -2.0 L3.1 -3.2 Z'), '#3a2416', d=0.05))
    hd.add(critter(hd, 2.0, -2.4, 0.45, 'mouse', '#b9b9c9', '#f4f4fa', 'happy', body=False))
    hd.add(shade(hd, path('M1.6 -3.25 Q2.0 -3.0 2.4 -3.25 L2.4 -3.1 L1.6 -3.1 Z'), '#ffd23f', d=0.02))
    L.layer('attic_friends', 10, hd)

    wa, wb = Doc(), Doc()
    wa.add(web(wa, -1.8, 2.2, 1.65, 3))
    wb.add(web(wb, 2.0, -2.2, 1.45, 8))
    L.layer('web_window', 20, wa, erasable=True)
    L.layer('web_hole', 21, wb, erasable=True)

    sp = Doc()
    sp.add(line([(0.4, 5.0), (0.4, 0.6)], '#e4e4ee', 0.04))
    for sx in (-1, 1):
        for k in range(4):
            y = 0.45 - k * 0.16
            sp.add(line([(0.4 + sx * 0.3, y), (0.4 + sx * 0.6, y + 0.2 - k * 0.15), (0.4 + sx * 0.75, y - 0.2 - k * 0.1)], INK, 0.07))
    sp.add(shade(sp, circle(0.4, 0.25, 0.42), '#3a3050', d=0.06), eye(0.25, 0.32, 0.7), eye(0.55, 0.32, 0.7))
    sp.add(fill(ellipse(0.4, 0.05, 0.1, 0.05), '#ff8fa3', outline=False))
    L.layer('spider', 25, sp)

    pr = Doc()
    pr.add(shade(pr, rect(-3.2, -4.0, 1.8, 1.4, 0.05), '#c98b4e', d=0.08), line([(-4.1, -3.6), (-2.3, -3.6)], dark('#c98b4e', .3), 0.06))
    pr.add(shade(pr, rect(-3.2, -2.95, 1.4, 0.7, 0.05), '#d9a066', d=0.06))
    pr.add(shade(pr, ellipse(3.6, 2.8, 0.5, 0.7), '#ffd23f', d=0.06), fill(rect(3.6, 3.55, 0.3, 0.18), '#c9ccd9', sw=0.05), line([(3.6, 3.65), (3.6, 5.0)], INK, 0.05))
    L.layer('attic_props', 30, pr)

    hs = Doc()
    hs.add(hearts(hs, [(-0.3, 3.2, .35), (3.4, -0.8, .35), (0.9, 1.1, .25)]))
    L.layer('hearts', 40, hs)

    L.stage(erase=['web_window', 'web_hole'],
            valid=[row_points((-2.6, -1.8, -1.0), 3.0) + row_points((-2.7, -1.8, -0.9), 2.2) + row_points((-2.6, -1.8, -1.0), 1.4),
                   row_points((1.3, 2.0, 2.7), -1.4) + row_points((1.2, 2.0, 2.8), -2.2) + row_points((1.4, 2.6), -3.0)],
            invalid=[[(0.4, 0.25), (0.4, 0.65), (0.05, 0.15), (0.75, 0.15), (0.4, -0.1)]],
            solution=[(-0.6, 3.0), (-3.1, 3.0), (-3.1, 2.2), (-0.6, 2.2), (-0.6, 1.4), (-3.1, 1.4), (-3.2, -1.4), (3.3, -1.4), (3.3, -2.2), (0.8, -2.2), (0.8, -3.0), (3.1, -3.0)],
            enabled=['hearts'])
    return L


def level27():
    L = Level(27, 'level_fossil_pipe', 1027, 'Dig up the bones, miss the pipe!', pop='fossil')
    bg = Doc()
    bg.add(sky(bg, '#7fd0ff', '#e3f6ff'))
    bg.add(fill(rect(0, -3.5, 10.8, 12.0), '#7a4a2a', sw=SW))
    bg.add(shade(bg, rect(0, 2.4, 10.8, 0.6), '#5cb84e', d=0.08))
    bg.add(grass_tufts([-4.4, -2.8, -1.2, 1.8, 3.4, 4.8], 2.7))
    bg.add(shade(bg, rect(-3.6, 3.4, 0.35, 1.3), '#8a5a2b', d=0.03), union(bg, circle(-3.6, 4.6, 0.8) + circle(-4.2, 4.2, 0.55) + circle(-3.0, 4.2, 0.55), '#4caf50', d=0.1))
    L.layer('background', 0, bg, full=True)

    fo = Doc()
    bone = '#fff4dc'
    spine = [(-2.2, 0.6), (-1.8, -0.3), (-1.2, -1.2), (-0.3, -1.9), (0.8, -1.9), (1.7, -1.3), (2.3, -0.4), (2.6, 0.6)]
    fo.add(line(spine, INK, 0.42, True), line(spine, bone, 0.26, True))
    for x in (-0.6, -0.1, 0.4, 0.9, 1.3):
        fo.add(line([(x, -1.9), (x - 0.1, -2.9)], INK, 0.28), line([(x, -1.9), (x - 0.1, -2.9)], bone, 0.14))
    for lx in (-0.9, 1.5):
        fo.add(line([(lx, -2.0), (lx - 0.2, -3.1), (lx + 0.2, -3.3)], INK, 0.34), line([(lx, -2.0), (lx - 0.2, -3.1), (lx + 0.2, -3.3)], bone, 0.2))
    fo.add(shade(fo, path('M-3.2 0.7 Q-3.1 1.6 -2.0 1.5 Q-1.4 1.3 -1.5 0.7 Q-2.3 0.2 -3.2 0.7 Z'), bone, d=0.06, rim='#e0cfa8'))
    fo.add(fill(circle(-2.1, 1.1, 0.16), INK, outline=False))
    for tx in (-3.0, -2.7, -2.4):
        fo.add(fill(poly([(tx, 0.62), (tx + 0.12, 0.62), (tx + 0.06, 0.45)]), '#ffffff', sw=0.03))
    L.layer('fossil', 10, fo)

    di = Doc()
    di.add(shade(di, rect(0, -0.95, 7.8, 5.3, 0.3), '#9a6a3f', d=0.16, rim='#7a4f2a'))
    rnd = random.Random(27)
    for i in range(40):
        x, y = rnd.uniform(-3.6, 3.6), rnd.uniform(-3.4, 1.4)
        di.add(fill(ellipse(x, y, rnd.uniform(0.08, 0.2), rnd.uniform(0.06, 0.14)), ['#7a4f2a', '#b58a5a', '#6a4124'][i % 3], outline=False))
    L.layer('dirt', 20, di, erasable=True)

    pp = Doc()
    pp.add(shade(pp, rect(0.2, 1.0, 0.5, 3.6), '#9aa6b8', d=0.06))
    for y in (2.4, 0.4):
        pp.add(shade(pp, rect(0.2, y, 0.66, 0.22, 0.05), '#7a869a', d=0.02))
    pp.add(shade(pp, path('M0.0 -0.8 L0.4 -0.8 L0.45 -0.95 L-0.05 -0.95 Z'), '#7a869a', d=0.02))
    pp.add(shade(pp, rect(0.2, 3.05, 0.9, 0.35, 0.1), '#4fa3ff', d=0.03), fill(circle(0.75, 3.05, 0.1), '#e8394a', sw=0.04))
    L.layer('water_pipe', 25, pp)

    sp = Doc()
    for x, y, r in ((-2.9, 2.0, .3), (2.9, 1.6, .35), (-0.2, -0.6, .3), (1.2, -0.2, .25)):
        sp.add(sparkle(x, y, r))
    L.layer('discovery', 40, sp)

    L.stage(erase=['dirt'], hint=['dirt'],
            valid=[row_points((-2.6, -1.6), 1.0) + row_points((-2.4, -1.4), 0.2) + row_points((-2.0, -1.2), -0.6),
                   row_points((-1.0, 0.2, 1.4), -2.6) + row_points((2.0, 2.8), -1.7),
                   row_points((1.7, 2.6), -0.6) + row_points((1.6, 2.4), 0.2) + row_points((2.0, 2.9), 1.0)],
            invalid=[[(0.2, -0.8), (0.2, -0.1), (0.2, 0.6), (0.2, 1.4), (0.2, 2.2)]],
            solution=[(-0.9, 1.0), (-3.3, 1.0), (-3.3, 0.2), (-0.9, 0.2), (-0.9, -0.6), (-3.3, -0.6), (-3.3, -2.6), (3.4, -2.6), (3.4, -1.7),
                      (1.3, -1.7), (1.3, -0.6), (3.4, -0.6), (3.4, 0.2), (1.3, 0.2), (1.3, 1.0), (3.4, 1.0)],
            enabled=['discovery'])
    return L


def space(doc):
    out = sky(doc, '#120d33', '#3a2a7a')
    rnd = random.Random(28)
    for i in range(40):
        out += fill(circle(rnd.uniform(-5.2, 5.2), rnd.uniform(-9, 9), rnd.uniform(0.03, 0.08)), '#ffffff', outline=False)
    out += shade(doc, circle(-3.4, 4.6, 1.3), '#ff8a5c', d=0.2)
    out += f'<g fill="none" stroke="{INK}" stroke-width="0.22"><ellipse cx="-3.4" cy="4.6" rx="2.1" ry="0.45" transform="rotate(-15 -3.4 4.6)"/></g>'
    out += f'<g fill="none" stroke="#ffd23f" stroke-width="0.12"><ellipse cx="-3.4" cy="4.6" rx="2.1" ry="0.45" transform="rotate(-15 -3.4 4.6)"/></g>'
    out += shade(doc, circle(3.8, -4.8, 2.2), '#c9ccd9', d=0.2)
    for x, y, r in ((3.0, -4.0, .4), (4.3, -5.6, .5), (3.4, -5.5, .25)):
        out += fill(circle(x, y, r), '#a9adbf', sw=0.05)
    return out


def level28():
    L = Level(28, 'level_space_visor', 1028, "Who's inside the space suit?", pop='astro_cat')
    bg = Doc()
    bg.add(space(bg))
    L.layer('background', 0, bg, full=True)

    su = Doc()
    su.add(shade(su, rect(0, -1.6, 2.6, 2.6, 0.8), '#f4f4fa', d=0.14, rim='#c9ccd9'))
    su.add(shade(su, rect(0, -1.2, 1.2, 0.8, 0.1), '#4fb6ff', d=0.04), fill(circle(-0.3, -1.2, 0.1), '#e8394a', sw=0.04), fill(circle(0.1, -1.2, 0.1), '#62d26f', sw=0.04))
    for sx in (-1, 1):
        su.add(shade(su, ellipse(sx * 1.55, -1.2, 0.45, 0.95, sx * -20), '#f4f4fa', d=0.06, rim='#c9ccd9'))
        su.add(shade(su, rect(sx * 0.6, -3.2, 0.8, 0.9, 0.3), '#f4f4fa', d=0.05, rim='#c9ccd9'))
    su.add(shade(su, ring(f'M-1.7 1.0 A1.7 1.7 0 1 0 1.7 1.0 A1.7 1.7 0 1 0 -1.7 1.0 Z', f'M-1.25 1.0 A1.25 1.25 0 1 1 1.25 1.0 A1.25 1.25 0 1 1 -1.25 1.0 Z'), '#f4f4fa', d=0.14, rim='#c9ccd9'))
    su.add(shade(su, rect(-1.9, 1.7, 0.1, 0.9), '#c9ccd9', d=0.02), fill(circle(-1.9, 2.2, 0.12), '#e8394a', sw=0.04))
    L.layer('space_suit', 12, su)

    ct = Doc()
    ct.add(fill(circle(0, 1.0, 1.3), '#1d2a5a', outline=False))
    ct.add(critter(ct, 0, 0.85, 0.85, 'cat', '#3a3a4a', '#f4f4fa', 'open', body=False, inner_ear='#ff9db0'))
    L.layer('astro_cat', 10, ct)

    vi = Doc()
    vi.add(fill(circle(0, 1.0, 1.33), vi.vgrad('#ffe38a', '#e0902a'), sw=SW))
    vi.add(fill(path('M-1.0 1.6 Q-0.2 2.3 0.6 2.0 Q-0.3 1.7 -0.8 1.0 Z'), '#ffffff', outline=False, opacity=0.6))
    vi.add(fill(ellipse(0.6, 0.3, 0.3, 0.15, -30), '#ffffff', outline=False, opacity=0.35))
    L.layer('visor', 20, vi, erasable=True)

    rk = Doc()
    rk.add(shade(rk, path('M3.2 2.2 Q3.6 3.6 3.2 4.6 Q2.8 3.6 3.2 2.2 Z'), '#ffffff', d=0.05, rim='#c9ccd9'))
    rk.add(shade(rk, ellipse(3.2, 3.2, 0.45, 1.2), '#ffffff', d=0.06, rim='#c9ccd9'), fill(circle(3.2, 3.5, 0.2), '#4fb6ff', sw=0.05))
    rk.add(shade(rk, poly([(2.8, 2.3), (2.5, 1.8), (2.8, 2.8)]), '#e8394a', d=0.02), shade(rk, poly([(3.6, 2.3), (3.9, 1.8), (3.6, 2.8)]), '#e8394a', d=0.02))
    rk.add(fill(path('M3.0 2.0 Q3.2 1.3 3.4 2.0 Z'), '#ffb13b', sw=0.05))
    L.layer('rocket', 30, rk)

    hs = Doc()
    hs.add(hearts(hs, [(-1.9, 2.4, .35), (1.9, 2.6, .4)]))
    for x, y in ((-2.2, 0.4), (2.2, 0.9)):
        hs.add(sparkle(x, y, 0.3))
    L.layer('hearts', 40, hs)

    L.stage(erase=['visor'], valid=[row_points((-0.5, 0.5), 1.7) + row_points((-0.8, 0, 0.8), 1.0) + row_points((-0.6, 0.6), 0.3)],
            solution=zigzag(-1.6, 1.6, (1.75, 1.0, 0.3)), enabled=['hearts'])
    return L


def ice_cube(doc, cx, cy, s):
    out = shade(doc, rect(cx, cy, s, s, 0.25), '#bfe9ff', d=0.18, rim='#8fcfee')
    out += fill(path(f'M{f(cx - s * .4)} {f(cy + s * .2)} L{f(cx - s * .2)} {f(cy + s * .4)}'), 'none', outline=False)
    out += line([(cx - s * 0.38, cy + s * 0.1), (cx - s * 0.1, cy + s * 0.38)], '#ffffff', 0.1, opacity=0.9)
    out += line([(cx + s * 0.1, cy - s * 0.38), (cx + s * 0.38, cy - s * 0.1)], '#ffffff', 0.07, opacity=0.8)
    out += line([(cx + s * 0.05, cy + s * 0.2), (cx + s * 0.2, cy + s * 0.05), (cx + s * 0.15, cy - s * 0.15)], '#9fd7f2', 0.05)
    return out


def level29():
    L = Level(29, 'level_ice_fish', 1029, 'Free the fish, not the shark!', pop='fish')
    bg = Doc()
    bg.add(sky(bg, '#a9e4ff', '#eafaff'))
    bg.add(shade(bg, poly([(-5.6, 3.8), (-3.6, 5.6), (-2.2, 4.2), (-1.0, 5.0), (0.5, 3.8)]), '#ffffff', d=0.12, rim='#cfe4f5'))
    bg.add(shade(bg, rect(0, -5.6, 10.8, 8.6), '#2f8fd6', d=0.0))
    for y in (-4.6, -6.0, -7.4):
        for x in (-3.8, -0.6, 2.6):
            bg.add(line([(x - .5, y), (x - .25, y + .12), (x, y), (x + .25, y + .12), (x + .5, y)], '#8fcfee', 0.07, True))
    bg.add(shade(bg, path('M-4.6 -3.8 Q-5.2 0.5 -4.0 3.6 L4.2 3.4 Q5.3 0.2 4.7 -3.8 Q0 -4.4 -4.6 -3.8 Z'), '#f4fbff', d=0.2, rim='#cfe4f5'))
    L.layer('background', 0, bg, full=True)

    fi = Doc()
    for fx, fy, c in ((-2.2, 1.8, '#ff9f3b'), (0.4, -1.9, '#ff5c7a')):
        fi.add(shade(fi, poly([(fx + 0.6, fy), (fx + 1.1, fy + 0.45), (fx + 1.1, fy - 0.45)]), dark(c, 0.1), d=0.04))
        fi.add(shade(fi, ellipse(fx, fy, 0.8, 0.55), c, d=0.08), eye(fx - 0.4, fy + 0.12, 0.8))
        fi.add(line([(fx - 0.7, fy - 0.15), (fx - 0.55, fy - 0.22)], INK, 0.05), fill(rect(fx + 0.05, fy, 0.18, 0.95, 0.08), '#ffffff', sw=0.04))
    sx, sy = 2.2, 1.8
    fi.add(shade(fi, poly([(sx + 0.75, sy), (sx + 1.15, sy + 0.5), (sx + 1.1, sy - 0.45)]), '#6f7f99', d=0.04))
    fi.add(shade(fi, poly([(sx - 0.1, sy + 0.4), (sx + 0.3, sy + 1.0), (sx + 0.4, sy + 0.4)]), '#6f7f99', d=0.03))
    fi.add(shade(fi, ellipse(sx, sy, 0.95, 0.5), '#8a9ab5', d=0.08), fill(ellipse(sx - 0.2, sy - 0.2, 0.6, 0.2), '#e6ecf5', outline=False))
    fi.add(fill(circle(sx - 0.5, sy + 0.12, 0.08), INK, outline=False), line([(sx - 0.65, sy + 0.25), (sx - 0.35, sy + 0.18)], INK, 0.05))
    fi.add(fill(path(f'M{sx - 0.9} {sy - 0.15} L{sx - 0.4} {sy - 0.15} L{sx - 0.5} {sy - 0.3} L{sx - 0.6} {sy - 0.15} L{sx - 0.7} {sy - 0.3} Z'), '#ffffff', sw=0.03))
    L.layer('fish', 10, fi)

    ca, cb, cc = Doc(), Doc(), Doc()
    def fish_shadow(fx, fy, shark=False):
        col = '#5f9fc8'
        body = ellipse(fx, fy, 0.95 if shark else 0.8, 0.5 if shark else 0.55)
        tail = poly([(fx + 0.6, fy), (fx + 1.15, fy + 0.5), (fx + 1.1, fy - 0.45)])
        fin = poly([(fx - 0.1, fy + 0.4), (fx + 0.3, fy + 1.0), (fx + 0.4, fy + 0.4)]) if shark else ''
        return fill(body + tail + fin, col, outline=False, opacity=0.55)
    ca.add(ice_cube(ca, -2.2, 1.8, 2.5), fish_shadow(-2.2, 1.8))
    cb.add(ice_cube(cb, 2.2, 1.8, 2.5), fish_shadow(2.2, 1.8, True))
    cc.add(ice_cube(cc, 0.4, -1.9, 2.5), fish_shadow(0.4, -1.9))
    L.layer('ice_left', 20, ca, erasable=True)
    L.layer('ice_shark', 21, cb, erasable=True)
    L.layer('ice_bottom', 22, cc, erasable=True)

    pe = Doc()
    pe.add(penguin(pe, -3.3, -1.75, 0.55))
    L.layer('penguin', 30, pe)

    hs = Doc()
    hs.add(hearts(hs, [(-2.4, 3.5, .35), (1.6, -0.2, .3), (-0.9, -0.5, .35)]))
    L.layer('hearts', 40, hs)

    L.stage(erase=['ice_left', 'ice_shark', 'ice_bottom'], hint=['ice_left', 'ice_bottom'],
            valid=[row_points((-2.8, -1.6), 2.5) + row_points((-2.9, -2.2, -1.5), 1.8) + row_points((-2.8, -1.6), 1.1),
                   row_points((-0.2, 1.0), -1.2) + row_points((-0.3, 0.4, 1.1), -1.9) + row_points((-0.2, 1.0), -2.6)],
            invalid=[[(2.2, 1.8), (1.55, 1.8), (2.2, 1.2), (2.2, 2.4), (2.85, 1.8)]],
            solution=zigzag(-3.3, -0.9, (2.5, 1.8, 1.1)) + zigzag(-0.8, 1.6, (-1.2, -1.9, -2.6)), enabled=['hearts'])
    return L


def level30():
    L = Level(30, 'level_safe_diamond', 1030, 'Find the hidden diamond!', pop='diamond')
    bg = Doc()
    bg.add(museum(bg))
    L.layer('background', 0, bg, full=True)

    dm = Doc()
    dm.add(fill(rect(0, 0.8, 3.0, 3.0, 0.1), '#2d2240', sw=SW))
    dm.add(shade(dm, ellipse(0, 0.15, 1.0, 0.35), '#e8394a', d=0.05))
    dm.add(shade(dm, poly([(-0.6, 1.0), (0.6, 1.0), (0.85, 0.75), (0, -0.05), (-0.85, 0.75)]), '#8fe8ff', d=0.08, rim='#4fb6ff'))
    dm.add(line([(-0.6, 1.0), (-0.25, 0.75), (0, 1.0), (0.25, 0.75), (0.6, 1.0)], '#4fb6ff', 0.05), line([(-0.85, 0.75), (0.85, 0.75)], '#4fb6ff', 0.05))
    L.layer('diamond', 5, dm)

    sf = Doc()
    sf.add(shade(sf, rect(0, 0.8, 3.8, 3.8, 0.15), '#7a869a', d=0.14))
    sf.add(shade(sf, rect(0, 0.8, 3.1, 3.1, 0.1), '#9aa6b8', d=0.1))
    sf.add(shade(sf, circle(0.2, 0.8, 0.6), '#c9ccd9', d=0.06), fill(circle(0.2, 0.8, 0.12), INK, outline=False))
    for a in range(0, 360, 30):
        r = math.radians(a)
        sf.add(line([(0.2 + math.cos(r) * 0.45, 0.8 + math.sin(r) * 0.45), (0.2 + math.cos(r) * 0.55, 0.8 + math.sin(r) * 0.55)], INK, 0.04))
    sf.add(shade(sf, rect(-1.1, 0.8, 0.25, 1.2, 0.1), '#c9ccd9', d=0.03))
    for y in (-0.5, 2.1):
        sf.add(shade(sf, rect(1.55, y, 0.2, 0.5, 0.05), '#5a667a', d=0.02))
    L.layer('safe_door', 10, sf, erasable=True)

    pa = Doc()
    pa.add(shade(pa, rect(0, 0.8, 5.0, 4.4, 0.08), '#e3a92f', d=0.15))
    pa.add(fill(rect(0, 0.8, 4.2, 3.6), pa.vgrad('#8fd0ff', '#fff2c8'), sw=SW))
    pa.add(fill(circle(1.2, 1.8, 0.45), '#ffd23f', sw=SW * .7))
    pa.add(shade(pa, path('M-2.1 -1.0 L-0.8 1.4 L0.2 0.0 L0.9 0.8 L2.1 -1.0 Z'), '#7b8fd6', d=0.08))
    pa.add(fill(path('M-1.15 0.75 L-0.8 1.4 L-0.45 0.75 Q-0.8 0.9 -1.15 0.75 Z'), '#ffffff', outline=False))
    pa.add(shade(pa, rect(0, -0.8, 4.2, 0.4), '#6fbf5a', d=0.03))
    L.layer('painting', 20, pa, erasable=True)

    lz = Doc()
    for y in (2.0, -0.4):
        lz.add(line([(-2.3, y), (2.3, y)], '#ff2a4a', 0.14, opacity=0.9), line([(-2.3, y), (2.3, y)], '#ffd0d8', 0.05))
        for x in (-2.3, 2.3):
            lz.add(shade(lz, rect(x, y, 0.3, 0.4, 0.06), '#3a3a4a', d=0.02))
    L.layer('lasers', 25, lz)

    dog = Doc()
    dog.add(critter(dog, 3.3, -3.3, 0.65, 'dog', '#c98b4e', '#f7dcb8', 'sleep'))
    dog.add(shade(dog, rect(3.3, -3.85, 1.0, 0.18, 0.05), '#2d2f45', d=0.02))
    for x, y, s in ((4.1, -2.2, 0.18), (4.4, -1.8, 0.24)):
        dog.add(line([(x - s, y + s), (x + s, y + s), (x - s, y - s), (x + s, y - s)], INK, 0.06))
    L.layer('guard_dog', 30, dog)

    sp = Doc()
    for x, y, r in ((-1.4, 1.6, .3), (1.4, 1.4, .35), (0.0, 1.9, .25), (-2.9, 2.8, .4), (2.9, 3.0, .4)):
        sp.add(sparkle(x, y, r))
    L.layer('treasure_shine', 40, sp)

    rows = (2.6, 1.8, 1.0, 0.2, -0.6, -1.0)
    L.stage(erase=['painting'], valid=[row_points((-1.6, 0, 1.6), 2.6) + row_points((-1.6, 0, 1.6), 1.8) + row_points((-1.6, 0, 1.6), 1.0) +
                                       row_points((-1.6, 0, 1.6), 0.2) + row_points((-1.6, 0, 1.6), -0.6)],
            solution=zigzag(-2.7, 2.7, (2.6, 1.8, 1.0, 0.2, -0.6)), enabled=['lasers'])
    L.stage(erase=['safe_door'], valid=[row_points((-0.7, 0, 0.7), 1.05) + row_points((-0.7, 0, 0.7), 0.55)],
            invalid=[[(x, 2.0) for x in (-1.5, -1.0, -0.5, 0.0, 0.5, 1.0, 1.5)], [(x, -0.4) for x in (-1.5, -1.0, -0.5, 0.0, 0.5, 1.0, 1.5)]],
            solution=[(-1.4, 1.05), (1.4, 1.05), (1.4, 0.55), (-1.4, 0.55)], points_parent='lasers', enabled=['treasure_shine'], disabled=['lasers'])
    return L
