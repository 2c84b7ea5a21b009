#!/usr/bin/python3
"""Sound effects and the three music loops, synthesised from scratch.

Samples are computed here (oscillators, envelopes, seeded noise), mixed by
loudness (each sound is brought to its target in LEVELS, in LUFS as BS.1770
measures it, unless that would push its peak over its ceiling) and encoded with
lame: mono, 22050 Hz, CBR, so the same input always gives the same bytes.
tools/sound-levels reports what the encoded files measure (tools/sounds.md). Music loops are a whole number of
bars; every note ends before the loop point and both ends fade to exactly
zero, so a loop restarts without a click.
"""

import array
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import loudness  # noqa: E402

OUT = os.path.join(HERE, "..", "Resources", "hd", "sounds")
RATE = 22050
TAU = 2 * math.pi


def note_hz(n):
    """MIDI note number to frequency."""
    return 440.0 * 2 ** ((n - 69) / 12.0)


class Track:
    def __init__(self, seconds):
        self.n = int(round(seconds * RATE))
        self.buf = array.array("d", bytes(8 * self.n))

    def add(self, start, samples):
        i0 = int(round(start * RATE))
        buf = self.buf
        n = self.n
        for k, v in enumerate(samples):
            i = i0 + k
            if i >= n:
                break
            if i >= 0:
                buf[i] += v


def env(t, dur, a=0.005, d=0.08, s=0.6, r=0.08):
    if t < a:
        return t / a
    if t < a + d:
        return 1.0 - (1.0 - s) * (t - a) / d
    if t < dur - r:
        return s
    if t < dur:
        return s * (dur - t) / r
    return 0.0


def tone(freq, dur, wave_="sine", vol=0.5, a=0.005, d=0.08, s=0.6, r=0.08, vib=0.0, slide=0.0, harm=None):
    out = []
    ph = 0.0
    n = int(dur * RATE)
    for i in range(n):
        t = i / RATE
        f = freq * (1.0 + slide * t / dur) * (1.0 + vib * math.sin(TAU * 5.5 * t))
        ph += TAU * f / RATE
        if wave_ == "sine":
            v = math.sin(ph)
        elif wave_ == "tri":
            x = (ph / TAU) % 1.0
            v = 4 * abs(x - 0.5) - 1
        elif wave_ == "square":
            v = 0.6 if math.sin(ph) >= 0 else -0.6
        elif wave_ == "bell":
            v = math.sin(ph) + 0.5 * math.sin(2.76 * ph) * math.exp(-t * 8) + 0.25 * math.sin(5.4 * ph) * math.exp(-t * 14)
        elif wave_ == "organ":
            v = math.sin(ph) + 0.4 * math.sin(2 * ph) + 0.2 * math.sin(3 * ph)
        else:
            v = math.sin(ph)
        out.append(v * vol * env(t, dur, a, d, s, r))
    return out


def noise(dur, vol, rnd, decay=20.0, lowpass=0.5):
    out = []
    y = 0.0
    for i in range(int(dur * RATE)):
        t = i / RATE
        x = rnd.uniform(-1, 1)
        y = y + lowpass * (x - y)
        out.append(y * vol * math.exp(-t * decay) * min(1.0, t / 0.002))
    return out


def kick(vol=0.8):
    out = []
    ph = 0.0
    for i in range(int(0.22 * RATE)):
        t = i / RATE
        f = 50 + 110 * math.exp(-t * 30)
        ph += TAU * f / RATE
        out.append(math.sin(ph) * vol * math.exp(-t * 14))
    return out


# (target loudness in LUFS, peak ceiling in dBFS). The music sits under the effects; the win
# fanfare is above the lose sting; the blasts, which come in bursts, keep headroom.
LEVELS = {
    "bg_happy_jungle": (-24, -3), "bg_heads_or_tails": (-24, -3), "bg_happy_whistler": (-23, -3),
    "bn_pressed": (-22, -3), "select": (-21, -3), "coin_0": (-22, -3),
    "blast": (-21, -8), "bomb_0": (-19, -3), "move_to_bomb": (-21, -3),
    "booster_unlocked": (-18, -2), "game_complete_label": (-18, -2), "star_award": (-18, -2),
    "target_board": (-20, -3), "target_board_gone": (-21, -3),
    "level_pass": (-15, -1), "level_lose": (-20, -2),
}


def level_of(name):
    return LEVELS["select" if name.startswith("select_") else name]


def mixdown(tr, name, fade_in=0.004, fade_out=0.02):
    """Fades both ends to exactly zero, brings the sound to its loudness target (held under its
    peak ceiling) and returns 16-bit samples."""
    n = tr.n
    fi, fo = int(fade_in * RATE), int(fade_out * RATE)
    peak = max(1e-9, max(abs(v) for v in tr.buf))
    target, ceiling = level_of(name)
    shaped = [v / peak for v in tr.buf]
    for i in range(min(fi, n)):
        shaped[i] *= i / fi
    for i in range(max(0, n - fo), n):
        shaped[i] *= (n - 1 - i) / fo
    # encoding adds a little to the peak: leave it half a decibel
    gain_db = min(target - loudness.lufs(shaped, RATE), ceiling - 0.5 - loudness.peak_db(shaped))
    g = 10 ** (gain_db / 20.0) / peak
    out = array.array("h", bytes(2 * n))
    for i in range(n):
        v = tr.buf[i] * g
        if i < fi:
            v *= i / fi
        if i >= n - fo:
            v *= (n - 1 - i) / fo
        out[i] = int(max(-32767, min(32767, round(v * 32767))))
    out[0] = 0
    out[n - 1] = 0
    return out


def write_mp3(name, samples, kbps=64):
    os.makedirs(OUT, exist_ok=True)
    tmp = tempfile.mkdtemp()
    try:
        raw = os.path.join(tmp, "raw.wav")
        lev = os.path.join(tmp, "lev.wav")
        with wave.open(raw, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(samples.tobytes())
        subprocess.run(["sox", "-R", "-V1", raw, "-b", "16", lev], check=True)
        subprocess.run(["lame", "--quiet", "-m", "m", "--cbr", "-b", str(kbps), "-q", "2", "--resample", "22.05",
                        "--noreplaygain", lev, os.path.join(OUT, name + ".mp3")], check=True)
    finally:
        shutil.rmtree(tmp)


# ------------------------------------------------------------------ effects

def fx(name, seconds, build):
    tr = Track(seconds)
    build(tr)
    write_mp3(name, mixdown(tr, name, 0.002, 0.01))


def effects():
    rnd = random.Random(4242)
    C_MAJOR = [72, 74, 76, 77, 79, 81, 84]
    for i, n in enumerate(C_MAJOR, 1):
        def b(tr, n=n):
            tr.add(0, tone(note_hz(n), 0.22, "bell", 0.5, d=0.05, s=0.35, r=0.12))
            tr.add(0, tone(note_hz(n + 12), 0.12, "sine", 0.15, d=0.04, s=0.2, r=0.06))
        fx("select_%d" % i, 0.25, b)

    def blast(tr):  # a soft pop
        tr.add(0, tone(420, 0.12, "sine", 0.6, a=0.001, d=0.05, s=0.2, r=0.05, slide=-0.7))
        tr.add(0, noise(0.12, 0.35, rnd, decay=40, lowpass=0.6))
    fx("blast", 0.16, blast)

    def bomb(tr):
        tr.add(0, kick(1.0))
        tr.add(0, noise(0.6, 0.8, rnd, decay=6, lowpass=0.15))
        tr.add(0.01, tone(90, 0.5, "sine", 0.6, a=0.002, d=0.2, s=0.3, r=0.25, slide=-0.5))
    fx("bomb_0", 0.65, bomb)

    def click(tr):
        tr.add(0, tone(1200, 0.05, "sine", 0.5, a=0.001, d=0.02, s=0.3, r=0.02, slide=-0.3))
        tr.add(0.02, tone(1800, 0.04, "sine", 0.3, a=0.001, d=0.02, s=0.2, r=0.015))
    fx("bn_pressed", 0.08, click)

    def coin(tr):
        tr.add(0, tone(note_hz(88), 0.08, "square", 0.3, a=0.001, d=0.03, s=0.7, r=0.02))
        tr.add(0.07, tone(note_hz(93), 0.3, "square", 0.3, a=0.001, d=0.08, s=0.5, r=0.2))
    fx("coin_0", 0.4, coin)

    def unlocked(tr):
        for k, n in enumerate([72, 76, 79, 84, 88]):
            tr.add(k * 0.06, tone(note_hz(n), 0.35, "bell", 0.35, d=0.1, s=0.3, r=0.2))
    fx("booster_unlocked", 0.65, unlocked)

    def goal(tr):
        for k, n in enumerate([79, 84]):
            tr.add(k * 0.1, tone(note_hz(n), 0.4, "bell", 0.45, d=0.1, s=0.3, r=0.25))
    fx("game_complete_label", 0.55, goal)

    def star(tr):
        tr.add(0, tone(note_hz(84), 0.5, "bell", 0.4, d=0.1, s=0.3, r=0.3))
        tr.add(0.05, tone(note_hz(91), 0.45, "bell", 0.3, d=0.1, s=0.3, r=0.3))
        for k in range(6):
            tr.add(0.08 + k * 0.05, tone(note_hz(96 + (k % 3) * 2), 0.08, "sine", 0.12, a=0.001, d=0.03, s=0.3, r=0.04))
    fx("star_award", 0.6, star)

    def whoosh_up(tr):
        tr.add(0, tone(300, 0.3, "tri", 0.4, a=0.02, d=0.1, s=0.6, r=0.12, slide=2.0))
        tr.add(0, noise(0.3, 0.2, rnd, decay=6, lowpass=0.3))
    fx("move_to_bomb", 0.32, whoosh_up)

    def board_in(tr):
        tr.add(0, noise(0.45, 0.45, rnd, decay=5, lowpass=0.2))
        tr.add(0.0, tone(700, 0.4, "sine", 0.3, a=0.02, d=0.1, s=0.5, r=0.2, slide=-0.6))
        tr.add(0.32, tone(note_hz(76), 0.25, "bell", 0.3, d=0.05, s=0.3, r=0.15))
    fx("target_board", 0.6, board_in)

    def board_out(tr):
        tr.add(0, noise(0.4, 0.45, rnd, decay=6, lowpass=0.25))
        tr.add(0.0, tone(350, 0.38, "sine", 0.3, a=0.02, d=0.1, s=0.5, r=0.2, slide=1.0))
    fx("target_board_gone", 0.45, board_out)

    def win(tr):
        seq = [(0.0, 72, 0.14), (0.14, 76, 0.14), (0.28, 79, 0.14), (0.42, 84, 0.5), (0.42, 76, 0.5), (0.42, 79, 0.5),
               (1.0, 81, 0.12), (1.12, 83, 0.12), (1.24, 84, 0.8), (1.24, 79, 0.8), (1.24, 88, 0.8)]
        for (t, n, d) in seq:
            tr.add(t, tone(note_hz(n), d, "square", 0.22, a=0.005, d=0.06, s=0.6, r=0.1, vib=0.004))
            tr.add(t, tone(note_hz(n - 12), d, "tri", 0.25, d=0.06, s=0.6, r=0.1))
        tr.add(1.24, noise(0.6, 0.15, rnd, decay=5, lowpass=0.7))
    fx("level_pass", 2.2, win)

    def lose(tr):
        for k, n in enumerate([67, 66, 65]):
            tr.add(k * 0.32, tone(note_hz(n), 0.3, "organ", 0.3, a=0.02, d=0.05, s=0.8, r=0.08, vib=0.006))
        tr.add(0.96, tone(note_hz(64), 1.0, "organ", 0.3, a=0.02, d=0.1, s=0.8, r=0.4, vib=0.012, slide=-0.03))
    fx("level_lose", 2.1, lose)


# ------------------------------------------------------------------ music

def song(name, bpm, bars, prog, melody_fn, lead="square", drums=True, swing=0.0, seed=1):
    beat = 60.0 / bpm
    bar = 4 * beat
    total = bars * bar
    tr = Track(total)
    rnd = random.Random(seed)
    end_guard = 0.03  # every note is over this long before the loop point
    for b in range(bars):
        root = prog[b % len(prog)]
        t0 = b * bar
        # bass: root on beats 1 and 3, fifth on 2 and 4
        for k in range(4):
            n = root - 24 + (7 if k % 2 else 0)
            d = beat * 0.9
            if t0 + k * beat + d < total - end_guard:
                tr.add(t0 + k * beat, tone(note_hz(n), d, "tri", 0.45, a=0.005, d=0.1, s=0.5, r=0.08))
        # soft chord on the off-beats
        third = 4 if root % 12 in (0, 5, 7) else 3
        for k in range(4):
            t = t0 + k * beat + beat * 0.5
            d = beat * 0.4
            if t + d < total - end_guard:
                for iv in (0, third, 7):
                    tr.add(t, tone(note_hz(root + iv), d, "sine", 0.08, a=0.005, d=0.05, s=0.5, r=0.06))
        if drums:
            for k in range(4):
                t = t0 + k * beat
                if k % 2 == 0:
                    tr.add(t, kick(0.55))
                else:
                    tr.add(t, noise(0.12, 0.3, rnd, decay=25, lowpass=0.5))
                if t + beat * 0.5 + 0.05 < total - end_guard:
                    tr.add(t + beat * (0.5 + swing), noise(0.04, 0.12, rnd, decay=60, lowpass=0.9))
    for (t, n, d) in melody_fn(beat, bars, prog):
        if t + d < total - end_guard and n:
            tr.add(t, tone(note_hz(n), d, lead, 0.2, a=0.006, d=0.06, s=0.6, r=min(0.08, d * 0.4), vib=0.004))
    write_mp3(name, mixdown(tr, name, 0.004, 0.03))


def melody_from(pattern_bars):
    """pattern_bars: list of bars, each a list of (beat offset, note or 0, length in beats)."""
    def fn(beat, bars, prog):
        out = []
        for b in range(bars):
            for (o, n, l) in pattern_bars[b % len(pattern_bars)]:
                out.append((b * 4 * beat + o * beat, n, l * beat * 0.95))
        return out
    return fn


def music():
    jungle = [
        [(0, 76, 1), (1, 79, 0.5), (1.5, 81, 0.5), (2, 79, 1), (3, 76, 1)],
        [(0, 74, 1), (1, 76, 0.5), (1.5, 74, 0.5), (2, 71, 2)],
        [(0, 72, 1), (1, 76, 1), (2, 79, 0.5), (2.5, 81, 0.5), (3, 84, 1)],
        [(0, 83, 1.5), (1.5, 81, 0.5), (2, 79, 1.5)],
    ]
    song("bg_happy_jungle", 112, 12, [60, 67, 69, 65], melody_from(jungle), lead="square", seed=11)
    heads = [
        [(0, 72, 0.5), (0.5, 74, 0.5), (1, 76, 0.5), (1.5, 72, 0.5), (2, 79, 1), (3, 76, 0.5), (3.5, 74, 0.5)],
        [(0, 77, 0.5), (0.5, 76, 0.5), (1, 74, 1), (2, 72, 0.5), (2.5, 74, 0.5), (3, 71, 1)],
        [(0, 69, 0.5), (0.5, 72, 0.5), (1, 76, 1), (2, 74, 0.5), (2.5, 72, 0.5), (3, 69, 1)],
        [(0, 71, 0.5), (0.5, 72, 0.5), (1, 74, 0.5), (1.5, 76, 0.5), (2, 79, 1.5)],
    ]
    song("bg_heads_or_tails", 120, 12, [60, 65, 57, 67], melody_from(heads), lead="tri", seed=12)
    whistle = [
        [(0, 84, 0.5), (0.5, 88, 0.5), (1, 91, 1), (2, 88, 0.5), (2.5, 86, 0.5), (3, 84, 1)],
        [(0, 86, 0.5), (0.5, 88, 0.5), (1, 86, 0.5), (1.5, 83, 0.5), (2, 79, 2)],
        [(0, 81, 0.5), (0.5, 84, 0.5), (1, 88, 1), (2, 86, 0.5), (2.5, 84, 0.5), (3, 81, 1)],
        [(0, 83, 0.5), (0.5, 84, 0.5), (1, 86, 0.5), (1.5, 88, 0.5), (2, 91, 1.5)],
    ]
    song("bg_happy_whistler", 140, 16, [60, 67, 57, 65], melody_from(whistle), lead="sine", swing=0.08, seed=13)


def main():
    effects()
    music()


if __name__ == "__main__":
    main()
