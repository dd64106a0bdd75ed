"""The period map as a researcher writes it with numba: doubles, 1000 transient steps, the
least period up to 64 that returns within 1e-9, divergence past 10^6. Run beside
bench_analyses' BM_PeriodMapBeside on the same planes and threads:

    python3 bench/analyses/plain_period_map.py --plane 0 --threads 7
"""

import argparse
import statistics
import time

import numba
import numpy as np

# equation, coefficient, x(0), x(1), a1 from, a1 to, a2 from, a2 to, step
PLANES = [
    (1, 0.0, 0.2, 0.2, -4.0, 0.0, 0.0, 4.0, 0.004),
    (3, 1.0, -0.77, -0.77, 0.3, 0.7, 1.1, 1.4, 0.0005),
]


@numba.njit(inline="always")
def step(equation, c, a1, a2, x, previous):
    if equation == 0:
        return a2 * x + a1 * previous
    if equation == 1:
        return a2 * x + a1 * x * x
    if equation == 2:
        return c * x * x + a2 * x + a1 * previous
    return c * previous * previous + a2 * x + a1 * previous


@numba.njit(parallel=True)
def period_map(equation, c, start0, start1, a1s, a2s):
    codes = np.zeros((a2s.size, a1s.size), dtype=np.uint8)
    for row in numba.prange(a2s.size):
        a2 = a2s[row]
        for column in range(a1s.size):
            a1 = a1s[column]
            previous, x = start0, start1
            code = 0
            for _ in range(1000):
                previous, x = x, step(equation, c, a1, a2, x, previous)
                if not abs(x) <= 1e6:
                    code = 254
                    break
            if code == 0:
                x0, previous0 = x, previous
                for p in range(1, 65):
                    previous, x = x, step(equation, c, a1, a2, x, previous)
                    if not abs(x) <= 1e6:
                        code = 254
                        break
                    if abs(x - x0) < 1e-9 and abs(previous - previous0) < 1e-9:
                        code = p
                        break
            codes[row, column] = code
    return codes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--plane", type=int, default=0, choices=range(len(PLANES)))
    parser.add_argument("--threads", type=int, default=7)
    parser.add_argument("--runs", type=int, default=3)
    arguments = parser.parse_args()
    numba.set_num_threads(arguments.threads)
    equation, c, start0, start1, a1_from, a1_to, a2_from, a2_to, step_size = PLANES[arguments.plane]
    a1s = a1_from + step_size * np.arange(round((a1_to - a1_from) / step_size) + 1)
    a2s = a2_from + step_size * np.arange(round((a2_to - a2_from) / step_size) + 1)
    period_map(equation, c, start0, start1, a1s[:2], a2s[:2])  # compiled before the runs
    seconds = []
    for _ in range(arguments.runs):
        began = time.perf_counter()
        period_map(equation, c, start0, start1, a1s, a2s)
        seconds.append(time.perf_counter() - began)
    cells = a1s.size * a2s.size
    median = statistics.median(seconds)
    print(f"plane {arguments.plane}: {cells} cells on {arguments.threads} threads, "
          f"median {median * 1000:.0f} ms, {cells / median / 1e6:.2f} M cells/s")


if __name__ == "__main__":
    main()
