# The electronic-gear page's calculator, computed independently with exact integers:
# Python's fractions reduce K / P for each taken gear, math.lcm gives the common
# denominator M, and N = M * K / P. For each argument "P1:P2:P3:P4" (an empty field for
# a gear that is not taken) one line "N1 N2 N3 N4 M" ("-" for a gear not taken), or
# "refused" when a PUU is not above 0 or N or M leaves its parameter's range
# (1 ~ 536870911 for the numerators, 1 ~ 2147483647 for the denominator).
import math
import sys
from fractions import Fraction

K = 16777216
N_MAX = 536870911
M_MAX = 2147483647


def main():
    for arg in sys.argv[1:]:
        puu = [int(x) if x else None for x in arg.split(":")]
        taken = [p for p in puu if p is not None]
        if any(p <= 0 for p in taken):
            print("refused")
            continue
        fractions = [Fraction(K, p) if p is not None else None for p in puu]
        m = math.lcm(*(f.denominator for f in fractions if f is not None))
        n = [f * m if f is not None else None for f in fractions]
        assert all(v.denominator == 1 for v in n if v is not None)
        if m > M_MAX or any(v > N_MAX for v in n if v is not None):
            print("refused")
            continue
        print(" ".join(str(v.numerator) if v is not None else "-" for v in n) + " " + str(m))


if __name__ == "__main__":
    main()
