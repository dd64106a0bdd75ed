"""The true period of an orbit followed with hundreds or thousands of digits (mpmath), for the
cells where the period map and the Extended search of the same cell disagree. Reads the lines
bench_analyses' BM_PeriodMapAgainstExtended writes on standard error:

    bench_analyses --benchmark_filter=AgainstExtended 2>&1 >/dev/null |
        python3 bench/analyses/period_check.py

With `--budget 0` it checks the regime map's first look instead (one look, no budget).

Each line gives the equation, its coefficient, x(0), x(1), a1 and a2 as the program holds them
(hexadecimal, exact), and the two codes: the Extended search's, then the map's. The orbit is
followed at two precisions, as the search follows it (1000 transient steps, a look after 128
steps and every 64 more, the wait doubled after a refused cycle, the last at 20000), its
proposed cycles closed by Newton's method at that precision; the answer counts only when both
precisions give it.
"""

import argparse
import sys

import mpmath

TRANSIENT, LONGEST, BUDGET = 1000, 64, 20000
REPEATS, NEUTRAL, BOUND = mpmath.mpf("1e-6"), mpmath.mpf("1e-12"), 32000


def exact(text):
    """The value of a C99 hexadecimal float text, exactly."""
    sign = -1 if text.startswith("-") else 1
    mantissa, exponent = text.lstrip("-")[2:].split("p")
    whole, _, fraction = mantissa.partition(".")
    digits = int(whole + fraction, 16)
    return sign * mpmath.ldexp(digits, int(exponent) - 4 * len(fraction))


# Each equation's F(x(n), x(n-1)) and its two slopes, given c, a1, a2, x(n) and x(n-1).
FORMULAS = {
    0: lambda c, a1, a2, x, u: a2 * x + a1 * u,
    1: lambda c, a1, a2, x, u: a2 * x + a1 * x * x,
    2: lambda c, a1, a2, x, u: c * x * x + a2 * x + a1 * u,
    3: lambda c, a1, a2, x, u: c * u * u + a2 * x + a1 * u,
}
SLOPES = {
    0: lambda c, a1, a2, x, u: (a2, a1),
    1: lambda c, a1, a2, x, u: (a2 + 2 * a1 * x, 0),
    2: lambda c, a1, a2, x, u: (2 * c * x + a2, a1),
    3: lambda c, a1, a2, x, u: (a2, 2 * c * u + a1),
}


def step(equation, c, a1, a2, x, previous):
    return FORMULAS[equation](c, a1, a2, x, previous)


def slopes(equation, c, a1, a2, x, previous):
    return SLOPES[equation](c, a1, a2, x, previous)


def around(cell, z, p):
    """Where p steps take z, and the product of the Jacobians along them."""
    m = mpmath.matrix([[1, 0], [0, 1]])
    x, previous = z
    for _ in range(p):
        d0, d1 = slopes(*cell, x, previous)
        m = mpmath.matrix([[d0, d1], [1, 0]]) * m
        x, previous = step(*cell, x, previous), x
    return (x, previous), m


def stable_cycle(cell, end, p):
    """The least period of the stable cycle Newton's method closes near `end`, or None."""
    z = end
    for _ in range(200):
        (x, previous), m = around(cell, z, p)
        g = mpmath.matrix([x - z[0], previous - z[1]])
        if max(abs(g[0]), abs(g[1])) < mpmath.mpf(10) ** (-mpmath.mp.dps // 2):
            break
        try:
            dz = mpmath.lu_solve(m - mpmath.eye(2), -g)
        except ZeroDivisionError:
            return None
        z = (z[0] + dz[0], z[1] + dz[1])
    else:
        return None
    size = max(1, abs(z[0]), abs(z[1]))
    if max(abs(z[0] - end[0]), abs(z[1] - end[1])) > REPEATS * size:
        return None
    least = next(d for d in range(1, p + 1) if p % d == 0 and all(
        max(abs(a - b) for a, b in zip(around(cell, w, d)[0], w)) <= mpmath.mpf("1e-10") * size
        for w in orbit_of(cell, z, p)))
    _, m = around(cell, z, least)
    mu = max(abs(e) for e in mpmath.eig(m)[0])
    return least if mu <= 1 + NEUTRAL else None


def orbit_of(cell, z, p):
    points = [z]
    for _ in range(p - 1):
        x, previous = points[-1]
        points.append((step(*cell, x, previous), x))
    return points


def repeat_period(ring):
    """The least p <= LONGEST with which the orbit's end repeats, 0 for none; ring[-1] newest."""
    def back(j):
        return ring[-1 - j], ring[-2 - j]
    for p in range(1, LONGEST + 1):
        if all(max(abs(back(j)[0] - back(j + p)[0]), abs(back(j)[1] - back(j + p)[1]))
               <= REPEATS * max(1, abs(back(j)[0]), abs(back(j)[1])) for j in range(p)):
            return p
    return 0


def search(cell, start, digits, budget):
    """The code the search gives the orbit followed with `digits` digits, and the look's step."""
    mpmath.mp.dps = digits
    previous, x = start
    ring = [previous, x]
    for n in range(TRANSIENT):
        x, previous = step(*cell, x, previous), x
        if abs(x) > BOUND:
            return 254, n
    ring = [previous, x]
    steps, look, wait = 0, 2 * LONGEST, LONGEST
    last = max(budget, look)
    while True:
        while steps < look:
            x, previous = step(*cell, x, previous), x
            steps += 1
            if abs(x) > BOUND:
                return 254, steps
            ring.append(x)
            del ring[:-(2 * LONGEST + 2)]
        p = repeat_period(ring)
        if p:
            period = stable_cycle(cell, (x, previous), p)
            if period:
                return period, steps
            wait *= 2
        if look == last:
            return 0, steps
        look = min(look + wait, last)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--budget", type=int, default=BUDGET)
    budget = parser.parse_args().budget
    for line in sys.stdin:
        words = line.split()
        if not words or words[0] != "disagreeing":
            continue
        equation = int(words[1])
        c, start0, start1, a1, a2 = (exact(w) for w in words[2:7])
        extended, mapped = int(words[7]), int(words[8])
        cell = (equation, c, a1, a2)
        answers = {search(cell, (start0, start1), digits, budget) for digits in (6000, 9000)}
        if len(answers) != 1:
            print(f"a1 {float(a1):.6g} a2 {float(a2):.6g}: the precisions disagree: {answers}")
            continue
        ((code, steps),) = answers
        agrees = "the map" if code == mapped else "Extended" if code == extended else "neither"
        print(f"a1 {float(a1):.6g} a2 {float(a2):.6g}: Extended {extended}, map {mapped}, "
              f"exact {code} (after {steps} steps): {agrees}")


if __name__ == "__main__":
    main()
