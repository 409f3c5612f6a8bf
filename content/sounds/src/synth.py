#!/usr/bin/env python3
"""Synthesises the game's sounds into content/sounds/ (16-bit mono WAV, 22050 Hz).

    python3 content/sounds/src/synth.py

Standard library only. Every file is normalised to -3 dBFS; the run fails if one would
peak at or above -1 dBFS. The music is a seamless loop: note tails wrap round to its start.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
PEAK = 10 ** (-3 / 20)
LIMIT = 10 ** (-1 / 20)


def hz(note):
    """MIDI note number to frequency."""
    return 440.0 * 2 ** ((note - 69) / 12)


def buffer(seconds):
    return [0.0] * int(round(seconds * RATE))


def add_tone(buf, start, dur, freq, amp, partials=((1, 1.0),), attack=0.005, decay=None,
             release=0.02, glide=0.0, wrap=False):
    """Adds a note: sum of partials (multiple, weight), an attack ramp, then exponential decay
    (time constant `decay` seconds, or held when None) and a release ramp at the end.
    `glide` bends the pitch by that many semitones over the note."""
    n = int(dur * RATE)
    s0 = int(start * RATE)
    phase = [0.0] * len(partials)
    size = len(buf)
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-t / decay)
        left = dur - t
        if left < release:
            env *= max(0.0, left / release)
        f = freq * 2 ** (glide * t / dur / 12) if glide else freq
        v = 0.0
        for k, (mult, weight) in enumerate(partials):
            phase[k] += 2 * math.pi * f * mult / RATE
            v += weight * math.sin(phase[k])
        j = s0 + i
        if wrap:
            buf[j % size] += amp * env * v
        elif j < size:
            buf[j] += amp * env * v


def fade_edges(buf, fade_in=0.003, fade_out=0.01):
    a, b = int(fade_in * RATE), int(fade_out * RATE)
    for i in range(min(a, len(buf))):
        buf[i] *= i / a
    for i in range(min(b, len(buf))):
        buf[-1 - i] *= i / b


def write(name, buf):
    peak = max(abs(v) for v in buf) or 1.0
    scale = PEAK / peak
    data = bytearray()
    top = 0
    for v in buf:
        s = int(round(v * scale * 32767))
        s = max(-32768, min(32767, s))
        top = max(top, abs(s))
        data += struct.pack("<h", s)
    if top / 32768 >= LIMIT:
        raise SystemExit(f"{name}: peak {20 * math.log10(top / 32768):.2f} dBFS is too loud")
    path = os.path.join(OUT, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(data))
    print(f"{name}: {len(buf) / RATE:.3f} s, peak {20 * math.log10(top / 32768):.2f} dBFS")


BELL = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.05))
SOFT = ((1, 1.0), (2, 0.2), (3, 0.06))
PURE = ((1, 1.0),)


def erase_complete():
    # A bright rising arpeggio that settles on a held major chord.
    buf = buffer(1.1)
    for i, note in enumerate((72, 76, 79, 84)):
        add_tone(buf, i * 0.08, 1.1 - i * 0.08, hz(note), 0.3, BELL, decay=0.35)
    add_tone(buf, 0.32, 0.78, hz(88), 0.12, PURE, decay=0.25)
    fade_edges(buf)
    return buf


def erase_failed():
    # Two soft falling notes, a gentle "uh-oh" rather than a buzzer.
    buf = buffer(0.6)
    add_tone(buf, 0.0, 0.22, hz(67), 0.35, SOFT, decay=0.2, release=0.04)
    add_tone(buf, 0.16, 0.44, hz(62), 0.4, SOFT, decay=0.25, glide=-1.0, release=0.08)
    fade_edges(buf)
    return buf


def button():
    # A short wooden tick: a quick downward chirp with a fast decay.
    buf = buffer(0.07)
    add_tone(buf, 0.0, 0.07, 1400.0, 0.6, ((1, 1.0), (2.01, 0.15)), attack=0.002, decay=0.015,
             glide=-7.0, release=0.01)
    fade_edges(buf, 0.001, 0.01)
    return buf


def erase_loop():
    # Soft rubbing: low-passed noise, breathing at 4 Hz; one second, seamless when looped.
    rng = random.Random(7)
    n, cross = RATE, RATE // 10
    raw, lp, lp2 = [], 0.0, 0.0
    for _ in range(n + cross):
        lp += 0.12 * (rng.uniform(-1, 1) - lp)
        lp2 += 0.25 * (lp - lp2)
        raw.append(lp - 0.6 * lp2)
    # The tail fades into the head, so the loop point has no seam.
    for i in range(cross):
        w = i / cross
        raw[i] = raw[i] * w + raw[n + i] * (1 - w)
    buf = raw[:n]
    for i in range(n):
        buf[i] *= 0.65 + 0.35 * math.sin(2 * math.pi * 4 * i / RATE)
    return buf


def claim_reward():
    # A coin: two quick high notes, then a sparkle.
    buf = buffer(0.75)
    add_tone(buf, 0.0, 0.09, hz(83), 0.35, SOFT, release=0.01)
    add_tone(buf, 0.08, 0.67, hz(88), 0.35, SOFT, decay=0.22)
    for i, note in enumerate((91, 95, 100)):
        add_tone(buf, 0.16 + i * 0.05, 0.5 - i * 0.05, hz(note), 0.08, PURE, decay=0.12)
    fade_edges(buf)
    return buf


def unlock_eraser():
    # A small fanfare: three rising notes and a full chord.
    buf = buffer(1.7)
    for i, note in enumerate((67, 72, 76)):
        add_tone(buf, i * 0.12, 0.14, hz(note), 0.3, BELL, decay=0.3, release=0.03)
    for note, amp in ((72, 0.22), (76, 0.2), (79, 0.2), (84, 0.16), (60, 0.18)):
        add_tone(buf, 0.36, 1.34, hz(note), amp, BELL, decay=0.55, release=0.3)
    fade_edges(buf)
    return buf


def bgm():
    # 80 BPM, eight bars of C - Am - F - G (two bars each): 24 seconds that loop seamlessly.
    beat = 60 / 80
    buf = buffer(32 * beat)
    chords = [(48, (60, 64, 67, 72)), (45, (57, 60, 64, 69)), (41, (57, 60, 65, 69)), (43, (55, 59, 62, 67))]
    # Gentle melody, one phrase per chord: (beat offset, MIDI note, length in beats).
    melody = [
        [(0, 76, 1.5), (1.5, 74, 0.5), (2, 72, 2), (5, 67, 1), (6, 72, 2)],
        [(0, 72, 1.5), (1.5, 71, 0.5), (2, 69, 2), (5, 64, 1), (6, 69, 2)],
        [(0, 69, 1.5), (1.5, 72, 0.5), (2, 77, 2), (5, 76, 1), (6, 72, 2)],
        [(0, 74, 1.5), (1.5, 72, 0.5), (2, 71, 2), (5, 67, 1), (6, 74, 2)],
    ]
    for c, (root, notes) in enumerate(chords):
        t0 = c * 8 * beat
        # Pad: slow swell, held over the two bars, two slightly detuned voices.
        for note in notes[:3]:
            for detune in (-0.06, 0.06):
                add_tone(buf, t0, 8 * beat + 0.4, hz(note + detune), 0.035, SOFT, attack=1.2,
                         release=1.0, wrap=True)
        # Bass on the root, twice per bar.
        for k in range(4):
            add_tone(buf, t0 + k * 2 * beat, 2 * beat, hz(root), 0.16, SOFT, attack=0.02,
                     decay=0.9, release=0.2, wrap=True)
        # Plucked arpeggio on eighth notes.
        pattern = [0, 1, 2, 3, 2, 1, 2, 1]
        for k in range(16):
            note = notes[pattern[k % 8]]
            add_tone(buf, t0 + k * beat / 2, 1.2, hz(note + 12), 0.05, BELL, decay=0.3,
                     release=0.1, wrap=True)
        for off, note, length in melody[c]:
            add_tone(buf, t0 + off * beat, length * beat + 0.5, hz(note), 0.11, BELL, attack=0.01,
                     decay=0.6, release=0.3, wrap=True)
    return buf


if __name__ == "__main__":
    write("erase_complete.wav", erase_complete())
    write("erase_failed.wav", erase_failed())
    write("button.wav", button())
    write("erase_loop.wav", erase_loop())
    write("claim_reward.wav", claim_reward())
    write("unlock_eraser.wav", unlock_eraser())
    write("bgm.wav", bgm())
