#!/usr/bin/env python3
"""Synthesises the game's built-in sound clips into assets/Resources/AudioClip/.

Every clip is mono, 16-bit PCM at 22050 Hz, named by the audio controller's rule
(clipName_Sound or clipName_Music, clipName unique and without underscores). The output is
deterministic: running the script again writes the same bytes.

    python3 tools/gen_audio/gen_audio.py            # writes into the source tree's assets
    python3 tools/gen_audio/gen_audio.py --out DIR  # writes somewhere else
    python3 tools/gen_audio/gen_audio.py --list     # names and lengths, nothing written

The sounds are meant to be soft and round, as in a casual phone game: sine and few-harmonic
tones with exponential decays, noise only through low-pass filters, a small room reverb, no
square waves. The two music loops wrap their note tails and their reverb around the loop point,
so they loop without a click.
"""

import argparse
import math
import os
import random
import struct
import wave

RATE = 22050
TAU = 2.0 * math.pi


# ---- Building blocks -------------------------------------------------------------------------


def note(semitones_from_a4):
    """Frequency in Hz of the note this many semitones above A4 (440 Hz)."""
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


# Note names to semitones from A4, in octave 4 (C4 = -9).
NOTES = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1, "A": 0, "A#": 1, "B": 2}


def n(name):
    """Frequency of a note written like "C5" or "F#3"."""
    return note(NOTES[name[:-1]] + 12 * (int(name[-1]) - 4))


def samples(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * samples(seconds)


def add(track, at_seconds, part, gain=1.0, wrap=False):
    """Mixes `part` into `track` from `at_seconds` on; with `wrap` what runs past the end goes
    on from the start (music loops)."""
    start = samples(at_seconds)
    length = len(track)
    for i, v in enumerate(part):
        j = start + i
        if j >= length:
            if not wrap:
                break
            j %= length
        track[j] += v * gain


def mix(*parts):
    out = [0.0] * max(len(p) for p in parts)
    for p in parts:
        for i, v in enumerate(p):
            out[i] += v
    return out


def scale(part, gain):
    return [v * gain for v in part]


def fade(part, attack=0.003, release=0.01):
    """Short linear fades at both ends, so no clip starts or stops with a click."""
    out = list(part)
    a = max(1, samples(attack))
    r = max(1, samples(release))
    for i in range(min(a, len(out))):
        out[i] *= i / a
    for i in range(min(r, len(out))):
        out[-1 - i] *= i / r
    return out


def tone(freq, seconds, decay=6.0, harmonics=(1.0,), attack=0.004, glide_to=None, vibrato=0.0, vibrato_rate=5.5):
    """A tone of summed harmonics (amplitude list, the k-th for k x freq) with an exponential
    decay (per second; higher harmonics die faster, as on struck and plucked instruments), an
    optional exponential pitch glide to `glide_to` and a vibrato depth in semitones."""
    count = samples(seconds)
    a = max(1, samples(attack))
    out = [0.0] * count
    phase = 0.0
    for i in range(count):
        t = i / RATE
        f = freq * (glide_to / freq) ** (i / count) if glide_to else freq
        if vibrato:
            f *= 2.0 ** (vibrato * math.sin(TAU * vibrato_rate * t) / 12.0)
        s = 0.0
        for k, amp in enumerate(harmonics, start=1):
            if amp:
                s += amp * math.sin(k * phase) * math.exp(-decay * (1.0 + 0.6 * (k - 1)) * t)
        out[i] = s * min(1.0, i / a)
        phase += TAU * f / RATE
    return fade(out, attack=0.0, release=0.02)


def pluck(freq, seconds=0.5, decay=7.0):
    """A soft mallet or plucked string: a few harmonics, the upper ones short."""
    return tone(freq, seconds, decay=decay, harmonics=(1.0, 0.35, 0.12, 0.05))


def keys(freq, seconds=1.0, decay=2.2):
    """An electric-piano-like tone: a sine with a light second harmonic and a bell overtone."""
    count = samples(seconds)
    out = [0.0] * count
    for i in range(count):
        t = i / RATE
        env = math.exp(-decay * t) * min(1.0, i / 60.0)
        out[i] = env * (
            math.sin(TAU * freq * t) + 0.25 * math.sin(TAU * 2 * freq * t) + 0.12 * math.exp(-9 * t) * math.sin(TAU * 7 * freq * t)
        )
    return fade(out, 0.0, 0.05)


def bell(freq, seconds=0.6, decay=5.0, index=1.0, ratio=2.0):
    """A small FM bell (chime): bright at the strike, mellow as it dies away."""
    count = samples(seconds)
    out = [0.0] * count
    for i in range(count):
        t = i / RATE
        env = math.exp(-decay * t) * min(1.0, i / 60.0)
        mod = index * math.exp(-7.0 * t) * math.sin(TAU * freq * ratio * t)
        out[i] = env * math.sin(TAU * freq * t + mod)
    return fade(out, 0.0, 0.03)


def lowpass(part, cutoff):
    """One-pole low-pass at `cutoff` Hz (a number, or a function of the sample index)."""
    out = [0.0] * len(part)
    y = 0.0
    for i, v in enumerate(part):
        fc = cutoff(i) if callable(cutoff) else cutoff
        k = 1.0 - math.exp(-TAU * fc / RATE)
        y += (v - y) * k
        out[i] = y
    return out


def highpass(part, cutoff):
    low = lowpass(part, cutoff)
    return [v - w for v, w in zip(part, low)]


def noise(seconds, seed, decay=0.0, attack=0.0):
    rng = random.Random(seed)
    count = samples(seconds)
    a = samples(attack)
    out = [0.0] * count
    for i in range(count):
        env = math.exp(-decay * i / RATE) if decay else 1.0
        if a and i < a:
            env *= i / a
        out[i] = rng.uniform(-1.0, 1.0) * env
    return out


def kick(gain=1.0):
    """A round kick drum: a sine thump gliding down, with a soft click."""
    body = tone(150.0, 0.28, decay=11.0, glide_to=45.0, attack=0.001)
    click = lowpass(noise(0.012, 11, decay=300.0), 3000.0)
    return scale(mix(body, scale(click, 0.3)), gain)


def hat(seed, gain=1.0, seconds=0.05):
    return scale(highpass(noise(seconds, seed, decay=70.0), 6000.0), gain)


def shaker(seed, gain=1.0):
    return scale(lowpass(highpass(noise(0.09, seed, decay=35.0, attack=0.02), 3500.0), 9000.0), gain)


def clap(seed, gain=1.0):
    """Three quick noise bursts and a tail, band-limited: a hand clap."""
    out = [0.0] * samples(0.2)
    for k, at in enumerate((0.0, 0.009, 0.018)):
        add(out, at, noise(0.15 if k == 2 else 0.01, seed + k, decay=30.0 if k == 2 else 200.0))
    return scale(lowpass(highpass(out, 900.0), 5000.0), gain)


def reverb(part, mix_level=0.18, room=0.78, tail=0.6, loop=False):
    """A small Schroeder room (four combs, two all-passes). With `loop` the part is treated as
    endless: the reverb runs over it twice and the second pass is kept, so the tail of the end
    sounds at the start and the loop point is seamless."""
    source = part + part if loop else part + silence(tail)
    combs = [int(RATE * d) for d in (0.0297, 0.0371, 0.0411, 0.0437)]
    wet = [0.0] * len(source)
    for delay in combs:
        buf = [0.0] * delay
        idx = 0
        low = 0.0
        for i, v in enumerate(source):
            out = buf[idx]
            low += (out - low) * 0.45  # damping: the room is soft, highs die first
            buf[idx] = v + low * room
            idx = (idx + 1) % delay
            wet[i] += out * 0.25
    for delay, g in ((int(RATE * 0.005), 0.7), (int(RATE * 0.0017), 0.7)):
        buf = [0.0] * delay
        idx = 0
        for i, v in enumerate(wet):
            b = buf[idx]
            y = -g * v + b
            buf[idx] = v + g * y
            idx = (idx + 1) % delay
            wet[i] = y
    out = [d * (1.0 - mix_level * 0.5) + w * mix_level for d, w in zip(source, wet)]
    if loop:
        return out[len(part) :]
    return out


def trim(part, floor=0.0015):
    """Drops the silent end of a one-shot sound."""
    end = len(part)
    while end > 1 and abs(part[end - 1]) < floor:
        end -= 1
    return fade(part[: min(len(part), end + samples(0.01))], 0.0, 0.01)


def normalized(part, peak):
    top = max(1e-9, max(abs(v) for v in part))
    return [v * peak / top for v in part]


# ---- Sounds ---------------------------------------------------------------------------------


def tap():
    # A soft round "pop": a quick downward sine with a tiny tick at the start.
    body = tone(1100.0, 0.07, decay=45.0, glide_to=700.0, attack=0.001)
    tick = lowpass(noise(0.006, 3, decay=500.0), 4000.0)
    return mix(body, scale(tick, 0.25))


def energy_up():
    # A happy two-note chime, a fifth up: the pick-up "bling".
    out = silence(0.5)
    add(out, 0.0, bell(n("C6"), 0.35, decay=9.0, index=1.2), 0.8)
    add(out, 0.07, bell(n("G6"), 0.4, decay=7.0, index=1.2), 0.9)
    return reverb(out, 0.15)


def energy_down():
    # A soft "bloop" falling a fifth, with a little wobble: something taken, nothing harsh.
    body = tone(n("E5"), 0.32, decay=7.0, harmonics=(1.0, 0.2), glide_to=n("A4"), vibrato=0.3, vibrato_rate=18.0)
    return reverb(body, 0.12)


def full():
    # The energy bar is full: a quick rising arpeggio of chimes with a shimmer on top.
    out = silence(1.0)
    for k, name in enumerate(("C6", "E6", "G6", "C7")):
        add(out, 0.055 * k, bell(n(name), 0.5, decay=6.0, index=1.5), 0.6)
    add(out, 0.22, bell(n("E7"), 0.5, decay=5.0, index=0.8, ratio=2.0), 0.3)
    return reverb(out, 0.25)


def outfit():
    # A whoosh that rises into a chord of chimes: changed clothes, a little fashion moment.
    count = samples(0.35)
    whoosh = noise(0.35, 21)
    whoosh = lowpass(whoosh, lambda i: 400.0 + 5000.0 * (i / count) ** 2)
    whoosh = [v * math.sin(math.pi * i / count) ** 2 for i, v in enumerate(whoosh)]
    out = silence(1.0)
    add(out, 0.0, whoosh, 0.5)
    for name in ("E5", "G#5", "B5", "E6"):
        add(out, 0.28, bell(n(name), 0.6, decay=5.0, index=1.0), 0.25)
    return reverb(out, 0.2)


def colour():
    # Magic dust: a fast upward run of pentatonic chimes.
    out = silence(0.9)
    for k, name in enumerate(("C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7")):
        add(out, 0.035 * k, bell(n(name), 0.35, decay=9.0, index=0.8, ratio=2.0), 0.35)
    return reverb(out, 0.3)


def knock():
    # A cartoon "bonk": a low thump under a short wooden knock.
    thump = tone(190.0, 0.3, decay=14.0, glide_to=70.0, attack=0.001)
    wood = tone(330.0, 0.12, decay=38.0, harmonics=(1.0, 0.0, 0.4, 0.0, 0.2), attack=0.001)
    dust = lowpass(noise(0.08, 5, decay=60.0), 1500.0)
    return reverb(mix(thump, scale(wood, 0.6), scale(dust, 0.35)), 0.1)


def break_wall():
    # Bricks giving way: a deep thump, a crunch of low noise and bricks clattering after it.
    out = silence(1.0)
    add(out, 0.0, tone(110.0, 0.4, decay=8.0, glide_to=45.0, attack=0.001), 0.9)
    add(out, 0.0, lowpass(noise(0.5, 31, decay=9.0), 1400.0), 0.7)
    rng = random.Random(32)
    for k in range(9):
        at = 0.05 + 0.07 * k + rng.uniform(0.0, 0.04)
        f = rng.uniform(250.0, 520.0)
        add(out, at, tone(f, 0.08, decay=45.0, harmonics=(1.0, 0.0, 0.5), attack=0.001), 0.35 * (1.0 - k / 12.0))
    return reverb(out, 0.15)


def glass():
    # A pane giving way: a sharp tick and a few thin, detuned rings that die quickly.
    out = silence(0.7)
    add(out, 0.0, lowpass(highpass(noise(0.03, 41, decay=120.0), 2500.0), 8000.0), 0.5)
    rng = random.Random(42)
    for k in range(5):
        f = rng.uniform(2200.0, 4200.0)
        add(out, 0.004 * k + rng.uniform(0.0, 0.06), tone(f, 0.35, decay=14.0, attack=0.001), 0.16)
    return reverb(out, 0.25)


def splash():
    # Into the water: a rush of noise whose brightness falls away, with a few bubbles.
    count = samples(0.8)
    rush = noise(0.8, 51, decay=5.0, attack=0.01)
    rush = lowpass(rush, lambda i: 300.0 + 3200.0 * math.exp(-5.0 * i / count))
    out = silence(1.0)
    add(out, 0.0, rush, 0.9)
    add(out, 0.0, tone(140.0, 0.25, decay=12.0, glide_to=60.0, attack=0.002), 0.5)
    rng = random.Random(52)
    for k in range(6):
        f = rng.uniform(350.0, 800.0)
        add(out, 0.15 + 0.08 * k + rng.uniform(0, 0.04), tone(f, 0.06, decay=30.0, glide_to=f * 1.8), 0.18)
    return reverb(out, 0.15)


def boing():
    # A spring: a tone that wobbles upward as it rings.
    count = samples(0.55)
    out = [0.0] * count
    phase = 0.0
    for i in range(count):
        t = i / RATE
        f = 160.0 * (1.0 + 1.2 * t) + 60.0 * math.sin(TAU * 14.0 * t) * math.exp(-3.0 * t)
        out[i] = (math.sin(phase) + 0.2 * math.sin(2 * phase)) * math.exp(-4.5 * t) * min(1.0, i / 40.0)
        phase += TAU * f / RATE
    return reverb(fade(out), 0.1)


def brass(freq, seconds, gain=1.0):
    """A soft brass-like note: harmonics that open up after the attack."""
    count = samples(seconds)
    out = [0.0] * count
    for i in range(count):
        t = i / RATE
        env = min(1.0, t / 0.03) * (0.75 + 0.25 * math.exp(-6.0 * t))
        bright = min(1.0, t / 0.06)
        s = sum((0.55 ** (k - 1)) * (bright if k > 1 else 1.0) * math.sin(TAU * k * freq * t) for k in range(1, 6))
        out[i] = env * s * gain
    return fade(out, 0.0, 0.08)


def finish():
    # Over the line: a short fanfare over a crowd's cheer.
    out = silence(1.6)
    cheer = lowpass(highpass(noise(1.4, 61, attack=0.15), 700.0), 3500.0)
    cheer = [v * (1.0 - i / len(cheer)) ** 1.5 * (0.7 + 0.3 * math.sin(TAU * 7.0 * i / RATE)) for i, v in enumerate(cheer)]
    add(out, 0.0, cheer, 0.35)
    for name in ("G4", "B4", "D5"):
        add(out, 0.0, brass(n(name), 0.16), 0.22)
    for name in ("C5", "E5", "G5", "C6"):
        add(out, 0.2, brass(n(name), 0.7), 0.2)
    return reverb(out, 0.2)


def dance():
    # The dance at the finish: one and a half bars of a bouncy groove at 120 bpm (2.9 s).
    beat = 0.5
    out = silence(3.2)
    bass = ["C3", "C3", "E3", "G3", "A3", "G3"]
    for b in range(6):
        t = b * beat
        add(out, t, kick(), 0.7)
        if b % 2 == 1:
            add(out, t, clap(70 + b), 0.35)
        add(out, t + beat / 2, hat(80 + b), 0.15)
        add(out, t, pluck(n(bass[b]), 0.4, decay=6.0), 0.45)
        add(out, t + beat / 2, pluck(n(bass[b]), 0.2, decay=10.0), 0.25)
    melody = [("E5", 0.0), ("G5", 0.25), ("A5", 0.5), ("G5", 1.0), ("E5", 1.25), ("C5", 1.5), ("D5", 2.0), ("E5", 2.25), ("C5", 2.5)]
    for name, at in melody:
        add(out, at, bell(n(name), 0.35, decay=6.0, index=1.0, ratio=2.0), 0.3)
    out = out[: samples(2.95)]
    return reverb(fade(out, 0.0, 0.08), 0.15, tail=0.3)


def win():
    # The success screen: a rising marimba arpeggio into a held, shining chord.
    out = silence(1.8)
    for k, name in enumerate(("C5", "E5", "G5", "C6")):
        add(out, 0.09 * k, pluck(n(name), 0.5, decay=5.0), 0.45)
    for name in ("C5", "E5", "G5", "C6", "E6"):
        add(out, 0.38, keys(n(name), 1.3, decay=2.0), 0.16)
    add(out, 0.38, bell(n("G6"), 0.9, decay=3.5, index=1.0, ratio=2.0), 0.2)
    return reverb(out, 0.25)


def lose():
    # A run lost: a gentle "womp womp" going down, the last note wavering.
    out = silence(2.0)
    for k, (name, length) in enumerate((("G4", 0.28), ("F#4", 0.28), ("F4", 0.9))):
        f = n(name)
        part = tone(f, length, decay=1.5, harmonics=(1.0, 0.3, 0.1), vibrato=0.35 if k == 2 else 0.0, vibrato_rate=6.0)
        add(out, 0.3 * k, lowpass(part, 1800.0), 0.6)
    return reverb(out, 0.2)


# ---- Music ----------------------------------------------------------------------------------


def menu_music():
    # The menus: relaxed, 96 bpm, four bars of C - Am - F - G (10 s), electric piano chords,
    # a soft bass, a chime melody and a shaker.
    beat = 60.0 / 96.0
    bars = [("C3", ("E4", "G4", "C5")), ("A2", ("E4", "A4", "C5")), ("F2", ("F4", "A4", "C5")), ("G2", ("D4", "G4", "B4"))]
    total = [0.0] * samples(16 * beat)
    for b, (root, chord) in enumerate(bars):
        t0 = 4 * b * beat
        for hit in (0.0, 2.0, 3.5):
            for name in chord:
                add(total, t0 + hit * beat, keys(n(name), 1.6, decay=1.6), 0.09, wrap=True)
        add(total, t0, pluck(n(root), 1.2, decay=2.5), 0.35, wrap=True)
        add(total, t0 + 2.5 * beat, pluck(n(root), 0.6, decay=4.0), 0.2, wrap=True)
        for k in range(4):
            add(total, t0 + (k + 0.5) * beat, shaker(100 + 4 * b + k), 0.05, wrap=True)
    melody = [
        ("G5", 0.0, 1.0), ("E5", 1.0, 0.5), ("G5", 1.5, 0.5), ("C6", 2.0, 2.0),
        ("A5", 4.0, 1.0), ("G5", 5.0, 0.5), ("E5", 5.5, 0.5), ("C5", 6.0, 2.0),
        ("F5", 8.0, 1.0), ("A5", 9.0, 0.5), ("C6", 9.5, 0.5), ("A5", 10.0, 2.0),
        ("G5", 12.0, 1.0), ("B5", 13.0, 0.5), ("D6", 13.5, 0.5), ("B5", 14.0, 2.0),
    ]
    for name, at, length in melody:
        add(total, at * beat, bell(n(name), 0.4 + 0.5 * length * beat, decay=3.0, index=0.9, ratio=2.0), 0.1, wrap=True)
    return reverb(total, 0.3, room=0.82, loop=True)


def run_music():
    # In play: upbeat, 124 bpm, four bars of Am - F - C - G (7.7 s): four-on-the-floor kick, claps,
    # off-beat hats, a bouncing bass and a plucked arpeggio.
    beat = 60.0 / 124.0
    bars = [("A2", ("A4", "C5", "E5")), ("F2", ("A4", "C5", "F5")), ("C3", ("G4", "C5", "E5")), ("G2", ("G4", "B4", "D5"))]
    total = [0.0] * samples(16 * beat)
    for b, (root, chord) in enumerate(bars):
        t0 = 4 * b * beat
        for k in range(4):
            t = t0 + k * beat
            add(total, t, kick(), 0.5, wrap=True)
            add(total, t + beat / 2, hat(200 + 4 * b + k), 0.12, wrap=True)
            if k % 2 == 1:
                add(total, t, clap(220 + 4 * b + k), 0.22, wrap=True)
        for k in range(8):
            octave_up = k % 2 == 1
            f = n(root) * (2.0 if octave_up else 1.0)
            add(total, t0 + k * beat / 2, lowpass(pluck(f, 0.28, decay=9.0), 1200.0), 0.4, wrap=True)
        for k in range(16):
            name = (chord + (chord[1],))[k % 4]
            f = n(name) * (2.0 if k >= 8 and k % 4 == 2 else 1.0)
            add(total, t0 + k * beat / 4, pluck(f, 0.22, decay=12.0), 0.12, wrap=True)
    return reverb(total, 0.15, room=0.7, loop=True)


# Clip name -> (maker, peak after normalising). Sounds that are heard often are kept quieter.
CLIPS = {
    "Tap_Sound": (tap, 0.45),
    "EnergyUp_Sound": (energy_up, 0.6),
    "EnergyDown_Sound": (energy_down, 0.55),
    "Full_Sound": (full, 0.6),
    "Outfit_Sound": (outfit, 0.65),
    "Colour_Sound": (colour, 0.6),
    "Knock_Sound": (knock, 0.8),
    "BreakWall_Sound": (break_wall, 0.85),
    "Glass_Sound": (glass, 0.5),
    "Splash_Sound": (splash, 0.8),
    "Boing_Sound": (boing, 0.6),
    "Finish_Sound": (finish, 0.75),
    "Dance_Sound": (dance, 0.7),
    "Win_Sound": (win, 0.7),
    "Lose_Sound": (lose, 0.42),
    "Menu_Music": (menu_music, 0.7),
    "Run_Music": (run_music, 0.7),
}


def render(name):
    make, peak = CLIPS[name]
    part = make()
    if name.endswith("_Sound"):
        part = trim(part)
    return normalized(part, peak)


def write_wav(path, part):
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767))) for v in part)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "Resources", "AudioClip"))
    parser.add_argument("--list", action="store_true", help="print the clips and their lengths, write nothing")
    parser.add_argument("--only", action="append", default=[], help="make only this clip (repeatable)")
    args = parser.parse_args()
    names = args.only or list(CLIPS)
    unknown = [name for name in names if name not in CLIPS]
    if unknown:
        parser.error("unknown clip " + ", ".join(unknown) + " (known: " + ", ".join(CLIPS) + ")")
    if not args.list:
        os.makedirs(args.out, exist_ok=True)
    for name in names:
        part = render(name)
        if args.list:
            print(f"{name}: {len(part) / RATE:.2f} s")
            continue
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, part)
        print(f"{path}: {len(part) / RATE:.2f} s")


if __name__ == "__main__":
    main()
