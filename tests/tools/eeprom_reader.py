# An independent reader of the EEPROM tool's image and its CSV export, for the tests.
#
#   eeprom_reader.py pack W0 W1 ...   packs 16-bit words two to a little-endian 32-bit value
#                                     (word 2v the low half of value v) and prints the signed
#                                     values, one line
#   eeprom_reader.py check FILE       reads an export with the csv module and checks it
#                                     against its own decoding of the raw values; prints
#                                     "valid|erased values=N fields=M first=ADDR", or the first
#                                     mismatch and exits 1
#
# The image (value number v holds words 2v and 2v + 1): MAGIC 0x4C47, VER_HEADER, TYPES,
# CRC_HEADER, ID, VER_DATA, DATA_NUM N, then DATA[0..N-1] from word 7 on, and when N > 0
# the check word CRC_DATA in the high half of the value after the data (word 7 + N for
# even N, 8 + N for odd N). A word past the values read shows "---".
import csv
import io
import re
import struct
import sys

HEADER = ['MAGIC', 'VER_HEADER', 'TYPES', 'CRC_HEADER', 'ID', 'VER_DATA', 'DATA_NUM']


def pack(words):
    words = list(words)
    words += [0] * (len(words) % 2)
    raw = b''.join(struct.pack('<HH', words[i], words[i + 1]) for i in range(0, len(words), 2))
    return list(struct.unpack('<%di' % (len(raw) // 4), raw))


def words_of(values):
    raw = b''.join(struct.pack('<i', v) for v in values)
    return list(struct.unpack('<%dH' % (len(raw) // 2), raw))


def expected_fields(values):
    """(name, word text, value number) of every field, or None for an image that is not valid."""
    words = words_of(values)
    if len(values) <= 4 or words[0] != 0x4C47:
        return None

    def word(w):
        return str(words[w]) if w < len(words) else '---'

    rows = [(name, word(w), str(w // 2)) for w, name in enumerate(HEADER)]
    n = words[6]
    for i in range(n):
        rows.append(('DATA[%d]' % i, word(7 + i), str((7 + i) // 2)))
    if n > 0:
        w = 7 + n if n % 2 == 0 else 8 + n
        rows.append(('CRC_DATA', word(w), str(w // 2)))
    return rows


def fail(text):
    print(text)
    sys.exit(1)


def check(path):
    data = open(path, 'rb').read()
    if not data.endswith(b'\r\n'):
        fail('the file does not end with CR LF')
    lines = data[:-2].split(b'\r\n')
    if any(b'\n' in l or b'\r' in l for l in lines):
        fail('a line break other than CR LF')
    text = [l.decode('cp1252') for l in lines]
    if text[0] != '[Original Values]' or '[Formated Values]' not in text:
        fail('sections: %r' % text[:1])
    split = text.index('[Formated Values]')
    raw = list(csv.reader(io.StringIO('\n'.join(text[1:split]))))
    fmt = list(csv.reader(io.StringIO('\n'.join(text[split + 1:]))))

    # Every cell is followed by a comma: four cells and an empty field after them.
    if any(len(r) != 5 or r[4] != '' for r in raw):
        fail('a raw row without four cells: %r' % [r for r in raw if len(r) != 5][:1])
    if raw[0][:4] != ['', 'ADDR', 'DEC', 'HEX'] or raw[-1] != [''] * 5:
        fail('raw header or closing row: %r %r' % (raw[0], raw[-1]))
    values, first = [], None
    for k, r in enumerate(raw[1:-1]):
        m = re.fullmatch(r'(-?\d+)\(0x([0-9A-F]{4,})\)', r[1])
        if r[0] != str(k) or not m or int(m.group(1)) != int(m.group(2), 16):
            fail('raw row %d: %r' % (k, r))
        addr = int(m.group(1))
        first = addr if first is None else first
        if addr != first + k:
            fail('raw row %d: address %d after %d' % (k, addr, first))
        v = int(r[2])
        if not re.fullmatch(r'0x[0-9A-F]{8}', r[3]) or struct.unpack('<i', struct.pack('<I', int(r[3], 16)))[0] != v:
            fail('raw row %d: %s is not %s' % (k, r[2], r[3]))
        values.append(v)

    # Five cells to a row, each followed by a comma.
    if any(len(r) != 6 or r[5] != '' for r in fmt):
        fail('a formatted row without five cells: %r' % [r for r in fmt if len(r) != 6][:1])
    if fmt[0][:5] != ['Name', 'Value', 'Data Index', '', '']:
        fail('formatted header: %r' % fmt[0])
    want = expected_fields(values)
    if want is None:
        if len(fmt) != 2 or fmt[1][0] != '' or fmt[1][1] != '':
            fail('an image that is not valid shows fields: %r' % fmt[1:3])
        print('erased values=%d fields=0 first=%s' % (len(values), first))
        return
    got = [tuple(r[:3]) for r in fmt[1:]]
    for k, (g, w) in enumerate(zip(got, want)):
        if g != w:
            fail('field %d: %r, decoded %r' % (k, g, w))
    if len(got) < len(want):
        fail('%d fields, decoded %d' % (len(got), len(want)))
    # Rows the grid has beyond the fields (with no check word, one) stay empty.
    if any(any(r[:5]) for r in fmt[1 + len(want):]):
        fail('a row after the fields holds text: %r' % fmt[1 + len(want):])
    print('valid values=%d fields=%d first=%s' % (len(values), len(want), first))


if __name__ == '__main__':
    if len(sys.argv) >= 2 and sys.argv[1] == 'pack':
        print(' '.join(str(v) for v in pack(int(w, 0) for w in sys.argv[2:])))
    elif len(sys.argv) == 3 and sys.argv[1] == 'check':
        check(sys.argv[2])
    else:
        fail('usage: eeprom_reader.py pack WORD... | check FILE')
