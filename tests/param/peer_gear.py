# The electronic gear of the rotary index page, computed independently with Python's exact
# fractions: for each argument "R,P,A,B,MAX44,MAX45" one line "N D" (the ratio R*B : P*A in
# lowest terms) or "refused" when a factor is below 1 or a reduced term does not lie
# between 1 and its maximum.
import math
import sys
from fractions import Fraction


def main():
    for arg in sys.argv[1:]:
        r, p, a, b, max44, max45 = (int(x) for x in arg.split(","))
        if min(r, p, a, b) < 1:
            print("refused")
            continue
        f = Fraction(r * b, p * a)
        n, d = f.numerator, f.denominator
        assert math.gcd(n, d) == 1 and n * p * a == d * r * b
        print(f"{n} {d}" if 1 <= n <= max44 and 1 <= d <= max45 else "refused")


if __name__ == "__main__":
    main()
