# A reference evaluator of channel formulas, written independently of the engine in C++:
# it takes each formula as a postfix list of tokens (as the test's generator builds the
# tree) and a sequence of samples, and prints for every sample the value (as float.hex)
# or the failure reason.
#
# Input (file named by argv[1]):
#   F <channel count> <token> ...   a formula; tokens: @<k> channel k (0-based),
#                                   #<hex> a number, or an operator name
#   S <hex> ...                     one sample, one value per channel
# Output (file named by argv[2]): per sample "V <hex>" or "X <reason>".
#
# Python's arithmetic is IEEE double arithmetic like C's; where Python differs, this maps
# it to what C gives: math functions raise ValueError / OverflowError where C returns a
# NaN or an infinity, "%" floors where C truncates, and integers are unbounded where C's
# are 32 bits.
import math
import sys

PI = 3.141592653589793
TWO = {'+', '-', '*', '/', '%', '^', '&', '|', 'pow'}
ONE = {'~', 'abs', 'sqrt', 'sin', 'cos', 'tan', 'log', 'diff'}


class Fail(Exception):
    pass


def int_view(v):
    # truncate toward zero to 64 bits, read the low 32 bits as signed
    if math.isnan(v) or abs(v) >= 2.0 ** 63:
        return 0
    i = int(v) & 0xFFFFFFFF
    return i - 2 ** 32 if i >= 2 ** 31 else i


def c_rem(b, a):
    r = abs(b) % abs(a)
    return -r if b < 0 else r


def is_odd_integer(y):
    return math.isfinite(y) and y == math.floor(y) and math.fmod(y, 2.0) != 0.0


def c_pow(b, a):
    try:
        return math.pow(b, a)
    except OverflowError:
        return -math.inf if b < 0 and is_odd_integer(a) else math.inf
    except ValueError:
        if b == 0.0 and a < 0:   # a pole: C gives an infinity signed as the base for odd powers
            return math.copysign(math.inf, b) if is_odd_integer(a) else math.inf
        return math.nan


def c_sqrt(a):
    try:
        return math.sqrt(a)
    except ValueError:
        return math.nan


def c_log10(a):
    try:
        return math.log10(a)
    except ValueError:
        return -math.inf if a == 0.0 else math.nan


def c_trig(f, a):
    try:
        return f(a * PI / 180.0)
    except ValueError:   # of an infinity
        return math.nan


def apply(op, a, b):
    """a: the right (or only) operand, b: the left one. Returns the value or raises Fail."""
    if op == '/' and a == 0.0:
        raise Fail
    if op == '%':
        ia, ib = int_view(a), int_view(b)
        if ia == 0 or (ia == -1 and ib == -2 ** 31):
            raise Fail
        return float(c_rem(ib, ia))
    if op == '^':
        return float(int_view(b) ^ int_view(a))
    if op == '&':
        return float(int_view(b) & int_view(a))
    if op == '|':
        return float(int_view(b) | int_view(a))
    if op == '~':
        return float(~int_view(a))
    if op == 'pow':
        return c_pow(b, a)
    if op == 'sqrt':
        return c_sqrt(a)
    if op == 'log':
        return c_log10(a)
    if op == '+':
        r = b + a
    elif op == '-':
        r = b - a
    elif op == '*':
        r = b * a
    elif op == '/':
        r = b / a
    elif op == 'abs':
        r = abs(a)
    elif op == 'sin':
        r = c_trig(math.sin, a)
    elif op == 'cos':
        r = c_trig(math.cos, a)
    elif op == 'tan':
        r = c_trig(math.tan, a)
    elif op == 'diff':
        r = a - b
    else:
        raise ValueError('unknown operator ' + op)
    operands = (a, b) if op in TWO or op == 'diff' else (a,)
    if math.isnan(r) and not any(math.isnan(x) for x in operands):
        raise Fail
    if math.isinf(r) and not any(math.isinf(x) for x in operands):
        raise Fail
    return r


class Formula:
    def __init__(self, count, tokens):
        self.tokens = tokens
        self.prev = [0.0] * count
        self.first = True

    def evaluate(self, sample):
        stack = []   # (value, channel index or None)
        for t in self.tokens:
            if t[0] == '@':
                k = int(t[1:])
                stack.append((sample[k], k))
                continue
            if t[0] == '#':
                stack.append((float.fromhex(t[1:]), None))
                continue
            a, ka = stack.pop()
            b = 0.0
            if t in TWO:
                b = stack.pop()[0]
            if t == 'diff':
                # a channel's change since the last successful sample; 0 on the first one
                b = self.prev[ka] if ka is not None and not self.first else a
            try:
                stack.append((apply(t, a, b), None))
            except Fail:
                return 'X calculate operator failed!' + t
        assert len(stack) == 1
        self.prev = list(sample)
        self.first = False
        return 'V ' + float.hex(stack[0][0])


def main():
    out = []
    formula = None
    with open(sys.argv[1], encoding='ascii') as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == 'F':
                formula = Formula(int(parts[1]), parts[2:])
            elif parts[0] == 'S':
                out.append(formula.evaluate([float.fromhex(x) for x in parts[1:]]))
    with open(sys.argv[2], 'w', encoding='ascii') as f:
        f.write('\n'.join(out) + '\n')


main()
