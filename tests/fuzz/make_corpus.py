#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (tests/fuzz/corpus/<target>/)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(cid, data):
    out = cid + struct.pack('>I', len(data)) + data
    return out + (b'\0' if len(data) & 1 else b'')


def form(ftype, chunks):
    return b'FORM' + struct.pack('>I', 4 + len(chunks)) + ftype + chunks


def field(text, size):
    return (text + b'\0' * size)[:size]


def btnw(name=b'Tools', flags=2):
    return chunk(b'BTNW', field(name, 32) + struct.pack('>hhhh', 10, 20, 300, 40) + field(b'topaz.font', 31)
                 + b'\x08' + struct.pack('>HHI', 2, 1, flags))


def butn(flags, count, strings):
    return chunk(b'BUTN', struct.pack('>BBIhHI', 1, 0, flags, count, 0, 0) + b''.join(s + b'\0' for s in strings))


def func(flags2, qual, instructions):
    body = struct.pack('>IIIHHHHH', 1, flags2, 0, 0x45, qual, 0, 0xFFFF, 5)
    for text, kind in instructions:
        body += text + b'\0' + struct.pack('>H', kind)
    return chunk(b'FUNC', body)


def sets(length=134):
    body = bytes(range(1, 135))
    return chunk(b'SETS', body[:length])


def strt():
    return chunk(b'STRT', field(b'Start', 40) + field(b'', 256) + struct.pack('>IHHHH', 0, 1, 1, 2, 0)
                 + b'\0' * 32 + field(b'topaz.font', 40) + struct.pack('>H', 8))


BANK = form(b'ZARN', btnw() + chunk(b'BPIC', b'Backdrop.pic\0')
            + butn(0x10, 1, [b'Copy', b'\x01']) + func(4, 0x11, [(b'Copy', 0), (b'rx x', 4)])
            + butn(0x10, 2, [b'Go', b'Run', b'', b'\x01']) + func(4, 0, []) + func(0, 0x30, [(b'echo', 0xFF)]))
OLD_BANK = form(b'ZARN', btnw(b'Old', 0x102) + butn(0x4, 0, [b'Images/Disk.brush.iff', b'Other.iff'])
                + func(0, 0x11, [(b'x', 1)]) + butn(0, 0, [b'A', b'B', b'C', b'D']))
START_MENU = form(b'ZARN', btnw(b'Menu', 0) + strt() + butn(0x10, 1, [b'Start', b'\x01'])
                  + butn(0x10, 2, [b'A', b'\x01', b'B', b'\x01']) + func(4, 0, [(b'a', 0)]) + func(4, 0, []))

def bmhd(w, h, planes, masking=0, compression=0):
    return chunk(b'BMHD', struct.pack('>HHhhBBBBHBBhh', w, h, 0, 0, planes, masking, compression, 0, 0, 10, 11, w, h))


def anhd(operation, interleave):
    return chunk(b'ANHD', struct.pack('>BBHHhhIIBBI', operation, 0, 0, 0, 0, 0, 0, 1, interleave, 0, 0) + b'\0' * 16)


CMAP = chunk(b'CMAP', bytes([0, 0, 0, 255, 255, 255, 10, 20, 30, 40, 50, 60]))
# Two planes of 16 x 4, each row one ByteRun1 run (-1: the next byte twice) per plane.
PACKED = bytes([0xFF, 0xAA, 0xFF, 0x55] * 4)
# A row of 8000 pixels is 1000 bytes: seven runs of 128 and one of 104 bytes.
WIDE_ROW = bytes([0x81, 0xF0] * 7 + [0x99, 0x0F])

SEEDS = {
    'iff': {
        'nested': form(b'ZARN', chunk(b'AAAA', b'odd') + form(b'ILBM', chunk(b'BMHD', b'12345') + chunk(b'BODY', b'xy'))
                       + chunk(b'BBBB', b'bb')),
        'empty-form': form(b'ZARN', b''),
        'two-forms': form(b'ZARN', chunk(b'ONE ', b'1')) + form(b'ILBM', chunk(b'TWO ', b'22')),
        'bank': BANK,
    },
    'settings': {
        'settings': form(b'ZARN', sets()),
        'short': form(b'ZARN', chunk(b'XTRA', b'abc') + sets(100)),
        'two': form(b'ZARN', sets() + sets(10)),
    },
    'bank': {'bank': BANK, 'old': OLD_BANK, 'startmenu': START_MENU},
    'chunks': {'bank': BANK, 'old': OLD_BANK, 'functions': form(b'ZARN', func(0, 0x3, [(b'a', 0x100), (b'b', 5)]) * 3)},
    'picture': {
        'packed': form(b'ILBM', bmhd(16, 4, 2, 0, 1) + CMAP + chunk(b'CAMG', struct.pack('>I', 0x8004))
                       + chunk(b'BODY', PACKED)),
        'masked': form(b'ILBM', bmhd(20, 3, 1, 1, 0) + CMAP + chunk(b'BODY', b'\x5a' * 24)),
        'brush': form(b'ANIM', form(b'ILBM', bmhd(16, 4, 2) + CMAP + chunk(b'BODY', b'\x0f' * 16))
                      + form(b'ILBM', anhd(0, 1) + chunk(b'DLTA', b'\x01' * 16))),
        'declares-more': form(b'ILBM', bmhd(8000, 8000, 1, 0, 1) + CMAP + chunk(b'BODY', WIDE_ROW * 2)),
        'wide': form(b'ILBM', bmhd(8000, 8, 1, 0, 1) + CMAP + chunk(b'BODY', WIDE_ROW * 8)),
    },
}

def longs(*values):
    return b''.join(struct.pack('>I', v) for v in values)


def padded(data):
    return data + b'\0' * (-len(data) % 4)


def hunk_file(hunks):
    """hunks: (size in bytes, blocks) per hunk; the header, then each hunk's blocks."""
    out = longs(0x3F3, 0, len(hunks), 0, len(hunks) - 1) + b''.join(longs(size // 4) for size, _ in hunks)
    return out + b''.join(blocks for _, blocks in hunks)


def program(name, version, resident=True):
    code = padded(longs(0x70144E75, 0x4E415456) + bytes([len(name)]) + name)
    relocs = b''
    if resident:
        tag = len(code)
        names = padded(name + b'\0' + b'id 1.0\0')
        end = tag + 28 + len(names)
        code += struct.pack('>HIIBBBbIII', 0x4AFC, tag, end, 0, 1, 0, 0, tag + 28, tag + 28 + len(name) + 1, 0)
        code += b'\0\0' + names
        relocs = longs(0x3EC, 4, 0, tag + 2, tag + 6, tag + 14, tag + 18, 0)
    data = padded(version + b'\0')
    return hunk_file([(len(code), longs(0x3E9, len(code) // 4) + code + relocs + longs(0x3F2)),
                      (len(data), longs(0x3EA, len(data) // 4) + data + longs(0x3F2))])


SEEDS['hunks'] = {
    'program': program(b'echo', b'$VER: echo 1.0 (27.12.2026)'),
    'plain': program(b'fail', b'$VER: fail 1.0 (27.12.2026)', resident=False),
    'kinds': hunk_file([(4, longs(0x3E8, 1, 0x61626300, 0x3E9, 1, 0x4E754E75, 0x3FC, 0x00010001, 0, 0x3F0, 1,
                                  0x73796D00, 0, 0, 0x3F1, 1, 7, 0x3F2)),
                        (400, longs(0x3EB, 100, 0x3F2))]),
}

for target, seeds in SEEDS.items():
    folder = os.path.join(HERE, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
