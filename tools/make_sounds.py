#!/usr/bin/env python3
"""Synthesises the app's sound effects, key click and reminder tones.

Every sound is made here from sine partials, envelopes and seeded noise, so
the files are the project's own work and the same on every run. Writes
assets/sounds/<effect>.wav (16-bit mono PCM, 44.1 kHz) and
assets/sounds/tones/<stem>.mp3 (MPEG-1 layer III, 128 kbit/s mono, through
the LAME library, Debian's libmp3lame0, loaded with ctypes).

    python3 tools/make_sounds.py [out folder, default assets/sounds]
"""

import ctypes
import ctypes.util
import math
import os
import struct
import sys
import wave

RATE = 44100


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def note(freq, seconds, partials=((1, 1.0),), attack=0.004, decay=6.0, vibrato=0.0):
    """A struck note: partials of (ratio, gain), a quick attack and an
    exponential decay (decay is the rate per second)."""
    out = []
    n = int(RATE * seconds)
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-decay * t)
        # A short fade at the very end keeps the cut silent.
        env *= min(1.0, (n - i) / (RATE * 0.01))
        wobble = 1.0 + vibrato * math.sin(2 * math.pi * 5.0 * t)
        s = sum(g * math.sin(2 * math.pi * freq * r * wobble * t) for r, g in partials)
        out.append(env * s)
    return out


def noise(seconds, seed, decay=30.0, smooth=0.0, rise=0.0):
    """Seeded white noise, optionally low-passed (smooth 0..1) with a rise
    and fall envelope."""
    state = seed
    out = []
    prev = 0.0
    n = int(RATE * seconds)
    for i in range(n):
        state = (1103515245 * state + 12345) & 0x7FFFFFFF
        white = state / 0x3FFFFFFF - 1.0
        prev = smooth * prev + (1.0 - smooth) * white
        t = i / RATE
        env = (min(1.0, t / rise) if rise else 1.0) * math.exp(-decay * t)
        env *= min(1.0, (n - i) / (RATE * 0.01))
        out.append(env * prev)
    return out


def mix(*parts):
    """Sums (start seconds, samples) pairs into one track."""
    length = max(int(start * RATE) + len(s) for start, s in parts)
    out = [0.0] * length
    for start, samples in parts:
        offset = int(start * RATE)
        for i, v in enumerate(samples):
            out[offset + i] += v
    return out


def normalise(samples, peak=0.8):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


def pcm(samples):
    return [max(-32767, min(32767, int(round(v * 32767)))) for v in normalise(samples)]


BELL = ((1, 1.0), (2.76, 0.35), (5.4, 0.15), (8.93, 0.06))
MARIMBA = ((1, 1.0), (4.0, 0.25), (9.2, 0.05))
SOFT = ((1, 1.0), (2, 0.2), (3, 0.05))


def effects():
    c6, e6, g6, c7 = 1046.5, 1318.5, 1568.0, 2093.0
    return {
        "income": mix((0, note(c6, 0.25, BELL, decay=9)), (0.08, note(g6, 0.35, BELL, decay=8))),
        "expense": mix((0, note(g6 / 2, 0.2, MARIMBA, decay=12)), (0.07, note(c6 / 2, 0.3, MARIMBA, decay=10))),
        "all_done": mix(*[(i * 0.09, note(f, 0.6 - i * 0.05, BELL, decay=6)) for i, f in enumerate((c6, e6, g6, c7))]),
        "habit": mix((0, note(880.0, 0.3, MARIMBA, decay=14)), (0, note(1760.0, 0.12, SOFT, decay=30))),
        "page_turn": noise(0.45, seed=7, decay=7.0, smooth=0.85, rise=0.12),
        "key": mix((0, noise(0.03, seed=3, decay=220.0, smooth=0.3)), (0, note(2400.0, 0.03, SOFT, decay=180))),
    }


def tones():
    def seq(freqs, step, length, partials, decay):
        return mix(*[(i * step, note(f, length, partials, decay=decay)) for i, f in enumerate(freqs)])

    return {
        "carme": seq((784.0, 987.8, 1174.7), 0.18, 1.2, BELL, 3.5),
        "rhea": mix((0, note(659.3, 1.6, SOFT, decay=2.5, vibrato=0.002)), (0.5, note(880.0, 1.4, SOFT, decay=2.5))),
        "iapetus": seq((392.0, 523.3, 392.0, 659.3), 0.2, 0.8, MARIMBA, 5.0),
        "tethys": mix(*[(start, note(1318.5, 0.12, SOFT, decay=10)) for start in (0, 0.16, 0.6, 0.76)]),
        "bell_ding": note(1244.5, 2.2, BELL, decay=2.0),
        "up_chime": seq((523.3, 659.3, 784.0, 1046.5), 0.12, 1.0, BELL, 4.0),
    }


def write_wav(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack("<%dh" % len(samples), *pcm(samples)))


def lame():
    name = ctypes.util.find_library("mp3lame") or "libmp3lame.so.0"
    lib = ctypes.CDLL(name)
    lib.lame_init.restype = ctypes.c_void_p
    for fn in ("lame_set_in_samplerate", "lame_set_num_channels", "lame_set_brate", "lame_set_mode",
               "lame_set_quality", "lame_set_bWriteVbrTag", "lame_init_params", "lame_close"):
        getattr(lib, fn).argtypes = [ctypes.c_void_p] + ([ctypes.c_int] if fn not in ("lame_init_params", "lame_close") else [])
    lib.lame_encode_buffer.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_short), ctypes.POINTER(ctypes.c_short),
                                       ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    lib.lame_encode_flush.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    return lib


def write_mp3(lib, path, samples):
    gf = lib.lame_init()
    lib.lame_set_in_samplerate(gf, RATE)
    lib.lame_set_num_channels(gf, 1)
    lib.lame_set_mode(gf, 3)  # mono
    lib.lame_set_brate(gf, 128)
    lib.lame_set_quality(gf, 2)
    lib.lame_set_bWriteVbrTag(gf, 0)
    if lib.lame_init_params(gf) < 0:
        raise RuntimeError("LAME refused its parameters")
    data = pcm(samples)
    buffer = (ctypes.c_short * len(data))(*data)
    size = int(1.25 * len(data)) + 7200
    out = ctypes.create_string_buffer(size)
    n = lib.lame_encode_buffer(gf, buffer, buffer, len(data), out, size)
    if n < 0:
        raise RuntimeError("LAME failed: %d" % n)
    encoded = out.raw[:n]
    n = lib.lame_encode_flush(gf, out, size)
    encoded += out.raw[:max(n, 0)]
    lib.lame_close(gf)
    with open(path, "wb") as f:
        f.write(encoded)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "sounds")
    os.makedirs(os.path.join(folder, "tones"), exist_ok=True)
    for name, samples in effects().items():
        write_wav(os.path.join(folder, name + ".wav"), samples)
    lib = lame()
    for stem, samples in tones().items():
        write_mp3(lib, os.path.join(folder, "tones", stem + ".mp3"), samples)


if __name__ == "__main__":
    main()
