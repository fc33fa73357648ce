#!/usr/bin/env python3
"""Synthesises the game's built-in sound clips into assets/Resources/AudioClip/.

Every clip is mono, 16-bit PCM at 22050 Hz, named by the audio controller's rule
(clipName_Sound or clipName_Music, clipName unique and without underscores). The output is
deterministic: running the script again writes the same bytes.

    python3 tools/gen_audio/gen_audio.py            # writes into the source tree's assets
    python3 tools/gen_audio/gen_audio.py --out DIR  # writes somewhere else
"""

import argparse
import math
import os
import random
import struct
import wave

RATE = 22050
TAU = 2.0 * math.pi


def note(semitones_from_a4):
    """Frequency in Hz of the note this many semitones above A4 (440 Hz)."""
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def envelope(i, n, attack, release):
    """Linear attack and release (in samples) over a tone of n samples."""
    gain = 1.0
    if attack > 0 and i < attack:
        gain = i / attack
    if release > 0 and i > n - release:
        gain = min(gain, max(0.0, (n - i) / release))
    return gain


def tone(freq, seconds, shape="sine", volume=0.5, attack=0.005, release=0.03, decay=0.0):
    """One note; `decay` is an exponential fade rate per second (0 for none)."""
    n = int(seconds * RATE)
    a = int(attack * RATE)
    r = int(release * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        if shape == "sine":
            s = math.sin(phase)
        elif shape == "square":
            s = 0.6 if math.sin(phase) >= 0 else -0.6
        elif shape == "triangle":
            s = 2.0 / math.pi * math.asin(math.sin(phase))
        else:
            raise ValueError(shape)
        g = volume * envelope(i, n, a, r) * (math.exp(-decay * t) if decay else 1.0)
        out.append(s * g)
        phase += TAU * freq / RATE
    return out


def sweep(f0, f1, seconds, volume=0.5):
    """A sine whose pitch glides from f0 to f1 (exponentially)."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        f = f0 * (f1 / f0) ** (i / n)
        out.append(math.sin(phase) * volume * envelope(i, n, int(0.004 * RATE), int(0.05 * RATE)))
        phase += TAU * f / RATE
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def at(seconds, track, total):
    """`track` placed `seconds` into a silent track of `total` samples."""
    start = int(seconds * RATE)
    out = [0.0] * total
    for i, v in enumerate(track):
        if start + i < total:
            out[start + i] += v
    return out


def coin():
    # Two bright blips, the second a fourth higher: the classic pick-up chirp.
    return tone(note(14), 0.06, "square", 0.35, release=0.01) + tone(note(19), 0.14, "square", 0.35, decay=18)


def hit():
    # A low thump under a burst of filtered noise, both dying away quickly.
    rng = random.Random(7)
    n = int(0.22 * RATE)
    noise = []
    low = 0.0
    for i in range(n):
        low += (rng.uniform(-1, 1) - low) * 0.25  # one-pole low-pass
        noise.append(low * 0.9 * math.exp(-22 * i / RATE))
    thump = sweep(140.0, 50.0, 0.22, 0.6)
    return mix(noise, [v * math.exp(-10 * i / RATE) for i, v in enumerate(thump)])


def jump():
    return sweep(300.0, 900.0, 0.18, 0.4)


def win():
    # A rising major arpeggio that ends on a held chord.
    total = int(1.1 * RATE)
    parts = []
    for k, semis in enumerate([3, 7, 10, 15]):  # C5 E5 G5 C6
        parts.append(at(0.1 * k, tone(note(semis), 0.18, "triangle", 0.3, decay=4), total))
    chord = mix(*(tone(note(s), 0.7, "triangle", 0.16, release=0.3) for s in (3, 7, 10, 15)))
    parts.append(at(0.4, chord, total))
    return mix(*parts)


def bgm():
    # Two bars at 120 bpm (4 s) that loop seamlessly: every note ends inside the loop.
    beat = 0.5
    total = int(8 * beat * RATE)
    parts = []
    bass = [-33, -33, -29, -29, -26, -26, -31, -31]  # C2 ... roots of C, E, G, D
    chords = [(3, 7, 10), (3, 7, 10), (7, 10, 14), (7, 10, 14), (10, 14, 17), (10, 14, 17), (5, 9, 12), (5, 9, 12)]
    for b in range(8):
        parts.append(at(b * beat, tone(note(bass[b] + 12), beat * 0.9, "triangle", 0.35, release=0.08), total))
        for k in range(2):  # arpeggio on eighth notes
            semis = chords[b][(b + k) % 3]
            parts.append(at(b * beat + k * beat / 2, tone(note(semis + 12), beat / 2 * 0.8, "sine", 0.12, decay=3), total))
    return mix(*parts)


CLIPS = {
    "Coin_Sound": coin,
    "Hit_Sound": hit,
    "Jump_Sound": jump,
    "Win_Sound": win,
    "Bgm_Music": bgm,
}


def write_wav(path, samples):
    peak = max(1e-9, max(abs(v) for v in samples))
    scale = 0.9 / peak if peak > 0.9 else 1.0  # never clip
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v * scale)) * 32767))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "Resources", "AudioClip"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in CLIPS.items():
        samples = make()
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, samples)
        print(f"{path}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
