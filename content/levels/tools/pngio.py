"""Minimal PNG reading/writing (stdlib only) for the level tools."""
import struct
import zlib


def read_png(path, max_row=None):
    """Returns (width, height, channels, rows) with rows as bytearrays of raw samples.
    Only 8-bit, non-interlaced greyscale/RGB/RGBA/grey-alpha images are supported."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(f'{path}: not a PNG file')
    pos, idat, w = 8, [], None
    while pos < len(data):
        (ln,) = struct.unpack('>I', data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + ln]
        pos += 12 + ln
        if kind == b'IHDR':
            w, h, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or interlace != 0 or ctype not in (0, 2, 4, 6):
                raise ValueError(f'{path}: unsupported PNG (depth {depth}, type {ctype})')
            ch = {0: 1, 2: 3, 4: 2, 6: 4}[ctype]
        elif kind == b'IDAT':
            idat.append(body)
        elif kind == b'IEND':
            break
    raw = zlib.decompress(b''.join(idat))
    stride = w * ch
    rows, prev = [], bytearray(stride)
    last = h if max_row is None else min(h, max_row + 1)
    for y in range(last):
        off = y * (stride + 1)
        ft = raw[off]
        line = bytearray(raw[off + 1:off + 1 + stride])
        if ft == 1:
            for i in range(ch, stride):
                line[i] = (line[i] + line[i - ch]) & 255
        elif ft == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif ft == 3:
            for i in range(stride):
                a = line[i - ch] if i >= ch else 0
                line[i] = (line[i] + ((a + prev[i]) >> 1)) & 255
        elif ft == 4:
            for i in range(stride):
                a = line[i - ch] if i >= ch else 0
                b = prev[i]
                c = prev[i - ch] if i >= ch else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if (pa <= pb and pa <= pc) else (b if pb <= pc else c)
                line[i] = (line[i] + pr) & 255
        rows.append(line)
        prev = line
    return w, h, ch, rows


def alpha_at(img, px, py):
    w, h, ch, rows = img
    if px < 0 or py < 0 or px >= w or py >= h or py >= len(rows):
        return 0
    if ch in (2, 4):
        return rows[py][px * ch + ch - 1]
    return 255


def alpha_bbox(img, threshold=8):
    """Bounding box (x0, y0, x1, y1) exclusive of pixels whose alpha exceeds threshold."""
    w, h, ch, rows = img
    x0, y0, x1, y1 = w, h, -1, -1
    for y, line in enumerate(rows):
        alphas = line[ch - 1::ch]
        idx = [i for i, a in enumerate(alphas) if a > threshold]
        if idx:
            y0 = min(y0, y)
            y1 = y
            x0 = min(x0, idx[0])
            x1 = max(x1, idx[-1])
    if x1 < 0:
        return None
    return x0, y0, x1 + 1, y1 + 1
