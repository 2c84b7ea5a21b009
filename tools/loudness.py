"""Loudness of a mono sound as ITU-R BS.1770 measures it (K-weighting, 400 ms blocks with
75 % overlap, absolute gate at -70 LUFS and relative gate 10 LU below), for samples in
-1..1 at any rate. A sound shorter than one block is measured as one block of its own
length. Used by gen_sounds.py to mix by loudness and by tools/sound-levels to report it."""

import math


def _biquad(x, b, a):
    y = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    b0, b1, b2 = b
    _, a1, a2 = a
    for i, v in enumerate(x):
        o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, o
        y[i] = o
    return y


def _k_filters(rate):
    # the two stages of the K-weighting, by the bilinear transform at this rate
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (gain / 20.0)
    vb = vh ** 0.4996667741545416
    a0 = 1.0 + k / q + k * k
    shelf = ((vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0), \
        (1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1.0 + k / q + k * k
    high = (1.0, -2.0, 1.0), (1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0)
    return shelf, high


def lufs(samples, rate):
    if not samples:
        return -100.0
    shelf, high = _k_filters(rate)
    y = _biquad(_biquad(list(samples), *shelf), *high)
    block = int(0.4 * rate)
    if len(y) <= block:
        blocks = [sum(v * v for v in y) / len(y)]
    else:
        step = block // 4
        blocks = [sum(v * v for v in y[i:i + block]) / block for i in range(0, len(y) - block + 1, step)]

    def loud(ms):
        return -0.691 + 10 * math.log10(ms) if ms > 0 else -100.0
    gated = [ms for ms in blocks if loud(ms) > -70.0]
    if not gated:
        return -100.0
    rel = loud(sum(gated) / len(gated)) - 10.0
    gated = [ms for ms in gated if loud(ms) > rel]
    return loud(sum(gated) / len(gated))


def peak_db(samples):
    p = max((abs(v) for v in samples), default=0.0)
    return 20 * math.log10(p) if p > 0 else -100.0
