# An independent reader of EDS files for the tests: sections in brackets, "$" comments to
# the end of a line (outside quotes), entries "Key = fields;" over any number of lines,
# fields separated by commas outside quotes. Prints one line per parameter
# ("ParamN|name|default|help"), per assembly ("AssemN|name|size|members") and per
# connection ("ConnectionN|trigger|parameters|O->T format|T->O format|name|path"), after
# the creation date and time, then the section names in order. A byte of 0x80 and above
# is refused: the file is ASCII.
import sys

def entries(text):
    section, out, order = None, {}, []
    buf, in_str = '', False
    for line in text.splitlines():
        s = ''
        i = 0
        while i < len(line):
            c = line[i]
            if c == '"':
                in_str = not in_str
            elif c == '$' and not in_str:
                break
            s += c
            i += 1
        t = s.strip()
        if not in_str and not buf.strip() and t.startswith('[') and t.endswith(']'):
            section = t[1:-1]
            order.append(section)
            out[section] = []
            continue
        buf += s + '\n'
        while True:
            # an entry ends at a ';' outside quotes
            q, end = False, -1
            for k, c in enumerate(buf):
                if c == '"':
                    q = not q
                elif c == ';' and not q:
                    end = k
                    break
            if end < 0:
                break
            entry, buf = buf[:end], buf[end + 1:]
            if '=' not in entry:
                raise SystemExit('entry without "=" in [%s]: %r' % (section, entry))
            key, value = entry.split('=', 1)
            out[section].append((key.strip(), value))
    if buf.strip():
        raise SystemExit('unterminated entry: %r' % buf)
    return order, out

def fields(value):
    res, cur, q = [], '', False
    for c in value:
        if c == '"':
            q = not q
            cur += c
        elif c == ',' and not q:
            res.append(cur.strip())
            cur = ''
        else:
            cur += c
    res.append(cur.strip())
    return res

def unq(s):
    if len(s) >= 2 and s[0] == '"' and s[-1] == '"':
        return s[1:-1]
    raise SystemExit('not a quoted text: %r' % s)

raw = open(sys.argv[1], 'rb').read()
for k, b in enumerate(raw):
    if b >= 0x80:
        raise SystemExit('byte 0x%02X at offset %d: an EDS file is ASCII' % (b, k))
order, sec = entries(raw.decode('ascii'))
for key, value in sec.get('File', []):
    if key in ('CreateDate', 'CreateTime'):
        print('%s|%s' % (key, value.strip()))
for key, value in sec.get('Params', []):
    f = fields(value)
    if len(f) != 21:
        raise SystemExit('%s has %d fields' % (key, len(f)))
    print('%s|%s|%s|%s' % (key, unq(f[6]), f[11], unq(f[8])))
for key, value in sec.get('Assembly', []):
    f = fields(value)
    members = [f[k] for k in range(7, len(f)) if f[k].startswith('Param')]
    sizes = [int(f[k]) for k in range(6, len(f), 2) if f[k]]
    if sum(sizes) != 8 * int(f[2]):
        raise SystemExit('%s: member bits %d for %s bytes' % (key, sum(sizes), f[2]))
    print('%s|%s|%s|%s' % (key, unq(f[0]), f[2], ' '.join(members)))
# A connection entry has fifteen fields: trigger and transport, connection parameters,
# O->T RPI, size and format, T->O RPI, size and format, proxy config size and format,
# target config size and format, name, help and path.
for key, value in sec.get('Connection Manager', []):
    f = fields(value)
    if len(f) != 15:
        raise SystemExit('%s has %d fields' % (key, len(f)))
    for k in (0, 1):
        int(f[k], 0)
    for k in (8, 9, 10, 11):
        if f[k] and not f[k].isdigit() and not f[k].startswith('Assem'):
            raise SystemExit('%s: field %d is %r' % (key, k + 1, f[k]))
    print('%s|%s|%s|%s|%s|%s|%s' % (key, f[0], f[1], f[4], f[7], unq(f[12]), unq(f[14])))
print(' '.join('[%s]' % s for s in order))
