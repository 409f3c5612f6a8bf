"""Completion marks shared by all levels."""
from svgkit import *


def common_docs():
    tick = Doc()
    pts = [(-1.0, 0.1), (-0.35, -0.6), (1.05, 0.95)]
    tick.add(line(pts, INK, 0.62), line(pts, '#3fc04a', 0.42), line([(-0.85, 0.2), (-0.35, -0.35)], '#8ef07a', 0.12))
    badge = Doc()
    badge.add(shade(badge, circle(0, 0, 1.0), '#3fc04a', d=0.12, sw=0.1))
    badge.add(fill(circle(0, 0, 0.8), 'none', sw=0.05))
    badge.add(gloss(-0.4, 0.45, 0.3, 0.14))
    pts = [(-0.45, 0.02), (-0.12, -0.32), (0.5, 0.38)]
    badge.add(line(pts, INK, 0.36), line(pts, '#ffffff', 0.2))
    return {'tick': tick, 'stage_tick': badge}
