"""Sprite-sheet packing and the texture-packer property list (format 2).

Frames are trimmed to their visible pixels, packed with a max-rects packer
(best short side fit) into the smallest sheet whose sides are multiples of 64,
and written as <name>.png + <name>.plist. A frame that fits better turned is
stored turned 90 degrees clockwise, as texture packers do, and the plist says
so with `rotated` true; its `frame` size stays the upright size.
"""

from PIL import Image

from common import EDGE_MARGIN, recanvas, save_plist, save_png

PADDING = 2
MAX_SIZE = 2048


def trim(img):
    """Visible rectangle (x, y, w, h) of an RGBA image, widened by a pixel where
    needed so the frame offset from the centre is a whole number."""
    bbox = img.getchannel("A").getbbox()
    W, H = img.size
    if bbox is None:
        return (0, 0, 1, 1)
    x0, y0, x1, y1 = bbox
    if (x0 + x1 - W) % 2:
        if x1 < W:
            x1 += 1
        else:
            x0 -= 1
    if (y0 + y1 - H) % 2:
        if y1 < H:
            y1 += 1
        else:
            y0 -= 1
    return (x0, y0, x1 - x0, y1 - y0)


class MaxRects:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.free = [(0, 0, w, h)]

    def insert(self, w, h, allow_rotate):
        # allow_rotate: the frame may be stored turned when that fits better
        best = None
        for (fx, fy, fw, fh) in self.free:
            for (rw, rh, rot) in ((w, h, False), (h, w, True)) if allow_rotate else ((w, h, False),):
                if rw <= fw and rh <= fh:
                    short = min(fw - rw, fh - rh)
                    long_ = max(fw - rw, fh - rh)
                    key = (short, long_, fy, fx)
                    if best is None or key < best[0]:
                        best = (key, (fx, fy, rw, rh, rot))
        if best is None:
            return None
        x, y, rw, rh, rot = best[1]
        self._split((x, y, rw, rh))
        return (x, y, rot)

    def _split(self, used):
        ux, uy, uw, uh = used
        out = []
        for (fx, fy, fw, fh) in self.free:
            if ux >= fx + fw or ux + uw <= fx or uy >= fy + fh or uy + uh <= fy:
                out.append((fx, fy, fw, fh))
                continue
            if ux > fx:
                out.append((fx, fy, ux - fx, fh))
            if ux + uw < fx + fw:
                out.append((ux + uw, fy, fx + fw - ux - uw, fh))
            if uy > fy:
                out.append((fx, fy, fw, uy - fy))
            if uy + uh < fy + fh:
                out.append((fx, uy + uh, fw, fy + fh - uy - uh))
        # drop rectangles contained in others
        pruned = []
        for i, a in enumerate(out):
            contained = False
            for j, b in enumerate(out):
                if i != j and a[0] >= b[0] and a[1] >= b[1] and a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]:
                    if a != b or i > j:
                        contained = True
                        break
            if not contained:
                pruned.append(a)
        self.free = pruned


def _try_pack(items, W, H):
    mr = MaxRects(W, H)
    placed = {}
    for name, tw, th, rot_ok in items:
        r = mr.insert(tw + PADDING, th + PADDING, rot_ok)
        if r is None:
            return None
        placed[name] = r
    return placed


STEP = 64  # sheet sides are multiples of this


def _smallest_sheet(items):
    """The packing of the smallest sheet (by area, then by its longer side, then narrower
    first) that holds every item: for each width the lowest height that fits."""
    best = None
    for W in range(STEP * 2, MAX_SIZE + 1, STEP):
        if _try_pack(items, W, MAX_SIZE) is None:
            continue
        lo, hi = 1, MAX_SIZE // STEP   # in steps; hi fits
        while lo < hi:
            mid = (lo + hi) // 2
            if _try_pack(items, W, mid * STEP) is None:
                lo = mid + 1
            else:
                hi = mid
        H = hi * STEP
        key = (W * H, max(W, H), W)
        if best is None or key < best[0]:
            best = (key, W, H)
    if best is None:
        return None, 0, 0
    _, W, H = best
    return _try_pack(items, W, H), W, H


def touches_edge(img, margin=EDGE_MARGIN):
    bbox = img.getchannel("A").getbbox()
    if bbox is None:
        return False
    W, H = img.size
    return bbox[0] < margin or bbox[1] < margin or bbox[2] > W - margin or bbox[3] > H - margin


def build_atlas(name, frames, out_dir, bleed=()):
    """frames: dict frame name -> (RGBA image, rotate flag). Writes out_dir/name.png and
    out_dir/name.plist; returns the list of frame names. Every frame is re-canvased so that
    no visible pixel touches its edge, except the frames named in `bleed` (pictures that are
    meant to run on past their edge, like the bars across the whole screen)."""
    items = []
    trims = {}
    frames = dict(frames)
    for fname in sorted(frames):
        img, rot = frames[fname]
        if fname not in bleed and touches_edge(img):
            frames[fname] = (recanvas(img, *img.size), rot)
    for fname in sorted(frames):
        img, rot = frames[fname]
        t = trim(img)
        trims[fname] = t
        items.append((fname, t[2], t[3], True))  # any frame may be stored turned
    # biggest first, names break ties so the order is stable
    items.sort(key=lambda it: (-max(it[1], it[2]), -it[1] * it[2], it[0]))
    placed, W, H = _smallest_sheet(items)
    if placed is None:
        raise SystemExit("atlas %s does not fit in %dx%d" % (name, MAX_SIZE, MAX_SIZE))
    sheet = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    plist_frames = {}
    for fname, tw, th, _ in items:
        img, _ = frames[fname]
        x, y, rot = placed[fname]
        tx, ty, tw, th = trims[fname]
        piece = img.crop((tx, ty, tx + tw, ty + th))
        if rot:
            piece = piece.transpose(Image.Transpose.ROTATE_270)  # 90 degrees clockwise
        sheet.paste(piece, (x, y))
        sw, sh = img.size
        ox = (tx + tw / 2.0) - sw / 2.0
        oy = sh / 2.0 - (ty + th / 2.0)
        plist_frames[fname] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, tw, th),
            "offset": "{%d,%d}" % (int(ox), int(oy)),
            "rotated": bool(rot),
            "sourceColorRect": "{{%d,%d},{%d,%d}}" % (tx, ty, tw, th),
            "sourceSize": "{%d,%d}" % (sw, sh),
        }
    tex = name + ".png"
    save_png(sheet, "%s/%s" % (out_dir, tex))
    save_plist({
        "frames": plist_frames,
        "metadata": {
            "format": 2,
            "realTextureFileName": tex,
            "size": "{%d,%d}" % (W, H),
            "smartupdate": "",
            "textureFileName": tex,
        },
    }, "%s/%s.plist" % (out_dir, name))
    return sorted(plist_frames)
