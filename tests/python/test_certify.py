"""periods(certify=True) against the batch tool's certified map, and every cell it proves
checked again in 40-digit arithmetic (mpmath), independently of the interval proof."""

import mpmath
import numpy as np

import orbitscope
from conftest import arguments_of, read_period_map, run_batch

# Control equation 1 at a1 = -1 is x -> a2 x - x^2, the logistic map up to scale: from the fixed
# point past the cascade into chaos and the windows. The limits and the step 1/64 keep the
# running sums exact in a double.
BOXES = {"a1": ("-1", "-0,99"), "a2": ("2,875", "4"), "step": "0,015625", "lambda0": "0,2",
         "lambda1": "0,2"}
LINE = {"equation": "control1", **BOXES}


def test_certified_periods_are_the_batch_tools_map(tmp_path):
    image = tmp_path / "proved.png"
    run_batch(*arguments_of("control1", BOXES), "--certify", "--period-image", str(image))
    pixels, texts = read_period_map(image)
    grid = orbitscope.periods(certify=True, **LINE)
    plain = orbitscope.periods(**LINE)
    assert np.array_equal(grid.period, pixels) and np.array_equal(grid.period, plain.period)
    assert not hasattr(plain, "proved")
    assert grid.proved.dtype == np.uint8 and grid.proved.shape == grid.period.shape
    no_period = (grid.period == orbitscope.NO_PERIOD) | (grid.period == orbitscope.DIVERGES)
    assert np.array_equal(grid.proved == orbitscope.NO_CYCLE, no_period)
    assert grid.proved_cells == np.count_nonzero(grid.proved == orbitscope.ATTRACTING) > 20
    assert texts["orbitscope periodic-cells"] == str(grid.periodic)
    assert texts["orbitscope proved-cells"] == str(grid.proved_cells)
    assert texts["orbitscope proof-sha256"] == grid.proof_sha256


def closed_cycle(r, period):
    """The cycle the orbit of x -> r x - x^2 from 0,2 settles on, closed by Newton's method on
    F^p(x) = x in 40 digits, and its multiplier."""
    step = lambda x: r * x - x * x
    x = mpmath.mpf("0.2")
    for _ in range(4000):
        x = step(x)
    for _ in range(40):
        y, slope = x, mpmath.mpf(1)
        for _ in range(period):
            slope *= r - 2 * y
            y = step(y)
        x -= (y - x) / (slope - 1)
    points = [x]
    for _ in range(2 * period):
        points.append(step(points[-1]))
    multiplier = mpmath.fprod(r - 2 * p for p in points[:period])
    return points, multiplier


def test_every_proved_cell_holds_in_40_digits():
    mpmath.mp.dps = 40
    grid = orbitscope.periods(certify=True, **LINE)
    checked = 0
    for row, a2 in enumerate(grid.a2):
        if grid.proved[row, 0] != orbitscope.ATTRACTING:
            continue
        period = int(grid.period[row, 0])
        points, multiplier = closed_cycle(mpmath.mpf(float(a2)), period)
        assert abs(points[period] - points[0]) < mpmath.mpf("1e-35"), a2
        for shorter in range(1, period):
            if period % shorter == 0:
                assert max(abs(points[i + shorter] - points[i]) for i in range(period)) > 1e-8, a2
        assert abs(multiplier) < 1, (a2, multiplier)
        checked += 1
    assert checked == grid.proved_cells
