"""A small synthesiser: effects and looping music as 16-bit mono PCM at 44.1 kHz,
encoded to MP3 by lame. Music tails wrap around the loop, so it loops cleanly."""
import array
import math
import os
import subprocess
import wave as wavfile

from paint import rng

RATE = 44100
TAU = 2 * math.pi


def note_hz(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


def wave(kind, phase):
    p = phase % 1.0
    if kind == "sine":
        return math.sin(TAU * p)
    if kind == "square":
        return 1.0 if p < 0.5 else -1.0
    if kind == "pulse":
        return 1.0 if p < 0.25 else -1.0
    if kind == "saw":
        return 2.0 * p - 1.0
    return 4.0 * abs(p - 0.5) - 1.0  # triangle


class Buffer:
    def __init__(self, seconds, wrap=False):
        self.n = int(seconds * RATE)
        self.data = [0.0] * self.n
        self.wrap = wrap

    def tone(self, start, dur, f0, f1=None, kind="sine", gain=0.3, attack=0.005, release=None, vibrato=0.0):
        f1 = f0 if f1 is None else f1
        count = int(dur * RATE)
        s0 = int(start * RATE)
        release = dur * 0.6 if release is None else release
        phase = 0.0
        a_n = max(1, int(attack * RATE))
        r_n = max(1, int(release * RATE))
        data, n, wrap = self.data, self.n, self.wrap
        for i in range(count):
            u = i / count
            f = f0 + (f1 - f0) * u
            if vibrato:
                f *= 1 + vibrato * math.sin(TAU * 5.5 * i / RATE)
            phase += f / RATE
            env = min(1.0, i / a_n) * min(1.0, (count - i) / r_n)
            j = s0 + i
            if j >= n:
                if not wrap:
                    break
                j %= n
            data[j] += gain * env * wave(kind, phase)

    def noise(self, start, dur, gain=0.3, seed=0, smooth=0.0, decay=True):
        r = rng("noise", seed, start, dur)
        count = int(dur * RATE)
        s0 = int(start * RATE)
        last = 0.0
        data, n, wrap = self.data, self.n, self.wrap
        for i in range(count):
            v = r.uniform(-1, 1)
            last = last * smooth + v * (1 - smooth)
            env = (1 - i / count) ** 2 if decay else min(1.0, (count - i) / 200.0)
            j = s0 + i
            if j >= n:
                if not wrap:
                    break
                j %= n
            data[j] += gain * env * last

    def pcm(self):
        peak = max(1e-6, max(abs(v) for v in self.data))
        k = min(1.0, 0.89 / peak)
        out = array.array("h", (int(max(-1.0, min(1.0, v * k)) * 32000) for v in self.data))
        if out.itemsize != 2:
            raise RuntimeError("16-bit samples needed")
        return out.tobytes() if array.array("h", [1]).tobytes() == b"\x01\x00" else _swap(out)


def _swap(a):
    a.byteswap()
    return a.tobytes()


def encode(pcm, path, bitrate=64):
    # lame reads a WAV file reliably (raw input on stdin is not); CBR and no
    # replay-gain scan, so the same samples give the same bytes.
    wav = path + ".wav"
    with wavfile.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm)
    try:
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", str(bitrate), "--cbr", "--noreplaygain", wav, path], check=True)
    finally:
        os.remove(wav)


# --- effects ------------------------------------------------------------------

def effect(name):
    b = Buffer({"waring": 1.0, "newlevel": 0.9, "getachievement": 0.8, "loginEffect": 0.7, "Skilllearning": 0.7,
                "herolevelup": 0.55, "dropgold": 0.5}.get(name, 0.35))
    if name == "buttonClick":
        b.tone(0, 0.05, 1400, 900, "triangle", 0.5, 0.001, 0.04)
        b.noise(0, 0.02, 0.2, 1)
    elif name == "hit":
        b.tone(0, 0.16, 180, 60, "sine", 0.7, 0.001, 0.12)
        b.noise(0, 0.1, 0.5, 2, 0.6)
    elif name == "loginEffect":
        for i, n in enumerate((72, 76, 79, 84)):
            b.tone(i * 0.1, 0.35, note_hz(n), kind="triangle", gain=0.3)
    elif name == "getachievement":
        for i, n in enumerate((72, 76, 79)):
            b.tone(i * 0.1, 0.2, note_hz(n), kind="pulse", gain=0.2)
        b.tone(0.3, 0.45, note_hz(84), kind="pulse", gain=0.25, vibrato=0.01)
    elif name == "Skilllearning":
        b.tone(0, 0.6, 400, 1600, "sine", 0.35, 0.02, 0.3, 0.02)
        for i in range(6):
            b.tone(0.08 * i, 0.12, note_hz(84 + i * 2), kind="sine", gain=0.12)
    elif name == "changelevel":
        b.noise(0, 0.3, 0.45, 3, 0.85, decay=False)
        b.tone(0, 0.3, 300, 700, "sine", 0.2)
    elif name == "gold":
        b.tone(0, 0.25, 1975, kind="sine", gain=0.35, release=0.22)
        b.tone(0.05, 0.25, 2637, kind="sine", gain=0.3, release=0.22)
    elif name == "herolevelup":
        for i, n in enumerate((67, 71, 74, 79)):
            b.tone(i * 0.08, 0.22, note_hz(n), kind="square", gain=0.16)
    elif name == "newlevel":
        for n in (60, 64, 67, 72):
            b.tone(0, 0.9, note_hz(n), kind="sine", gain=0.2, attack=0.01, release=0.8)
    elif name == "waring":
        b.tone(0, 0.5, 660, 880, "square", 0.18, 0.01, 0.05)
        b.tone(0.5, 0.5, 880, 660, "square", 0.18, 0.01, 0.05)
    elif name == "dropgold":
        for i in range(5):
            b.tone(i * 0.07, 0.15, 1800 + (i % 3) * 350, kind="sine", gain=0.25, release=0.13)
    elif name == "shake":
        for i in range(6):
            b.noise(i * 0.05, 0.04, 0.4, 10 + i, 0.3)
    elif name == "movehit":
        b.noise(0, 0.18, 0.5, 4, 0.9, decay=False)
    else:
        raise ValueError("no effect called " + name)
    return b


def death_sound(i):
    family = (i - 1) % 5
    k = 1.0 + ((i - 1) // 5) * 0.09
    b = Buffer(0.5)
    if family == 0:
        b.tone(0, 0.35, 600 * k, 120 * k, "triangle", 0.4)
        b.noise(0, 0.15, 0.2, i, 0.5)
    elif family == 1:
        b.tone(0, 0.08, 200 * k, 900 * k, "sine", 0.5)
        b.noise(0.02, 0.2, 0.35, i, 0.2)
    elif family == 2:
        b.tone(0, 0.45, 220 * k, 70 * k, "saw", 0.3, 0.02, 0.2, 0.03)
    elif family == 3:
        b.noise(0, 0.4, 0.55, i, 0.8)
        b.tone(0, 0.2, 150 * k, 50 * k, "sine", 0.4)
    else:
        b.tone(0, 0.3, 1800 * k, 200 * k, "square", 0.15)
        b.tone(0.05, 0.25, 1200 * k, 150 * k, "sine", 0.2)
    return b


def strike_sound(i):
    b = Buffer(0.3)
    b.tone(0, 0.2, (140 + i * 30), 50, "sine", 0.6, 0.001, 0.15)
    b.noise(0, 0.12, 0.4, 100 + i, 0.3 + 0.1 * i)
    return b


# --- music ------------------------------------------------------------------

MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]


def music(name, index=0):
    boss = name.startswith("bossMusic")
    r = rng("music", name)
    tempo = {"loginBackground": 96, "background_1": 112, "flybox": 140, "SklillEffect": 132}.get(name, 104 + (index % 5) * 6)
    beat = 60.0 / tempo
    bars = 4
    total = bars * 4 * beat
    b = Buffer(total, wrap=True)
    scale = MINOR if boss else MAJOR
    root = 57 if boss else 60
    root += r.choice([0, 2, -3, 5]) if boss else r.choice([0, 2, 5, -5])
    prog = [[0, 5, 3, 4], [0, 3, 4, 0], [0, 5, 1, 4], [5, 3, 0, 4]][r.randrange(4)]
    if boss:
        prog = [[0, 5, 6, 4], [0, 6, 5, 4], [0, 3, 5, 4]][r.randrange(3)]

    def deg(d, octave=0):
        return root + scale[d % 7] + 12 * (d // 7 + octave)

    for bar, chord in enumerate(prog):
        t0 = bar * 4 * beat
        # bass on every beat, fifths on the off-beats
        for q in range(4):
            n = deg(chord, -1) if q % 2 == 0 else deg(chord + 4, -1)
            b.tone(t0 + q * beat, beat * 0.9, note_hz(n), kind="triangle", gain=0.35, release=beat * 0.3)
        # a soft chord
        for k in (0, 2, 4):
            b.tone(t0, 4 * beat * 0.98, note_hz(deg(chord + k)), kind="square" if boss else "triangle", gain=0.05, attack=0.05, release=beat)
        # melody: eighths picked from the chord and its neighbours
        for e in range(8):
            if r.random() < (0.75 if name != "loginBackground" else 0.5):
                d = chord + r.choice([0, 2, 4, 7, 1, 3])
                b.tone(t0 + e * beat / 2, beat / 2 * 0.9, note_hz(deg(d, 1)), kind="pulse" if not boss else "saw",
                       gain=0.12, attack=0.005, release=beat * 0.2, vibrato=0.004)
        # drums
        for q in range(4):
            tq = t0 + q * beat
            if q % 2 == 0:
                b.tone(tq, 0.15, 150, 45, "sine", 0.55, 0.001, 0.1)
            else:
                b.noise(tq, 0.12, 0.25, bar * 10 + q, 0.4)
            b.noise(tq + beat / 2, 0.04, 0.12, bar * 10 + q + 100, 0.0)
    return b


def sound(item):
    kind = item["kind"]
    if kind == "effect":
        return effect(item["name"]), 64
    if kind == "die":
        return death_sound(item["index"]), 64
    if kind == "strike":
        return strike_sound(item["index"]), 64
    return music(item["name"], item.get("index", 0)), 64
