"""The module's orbit and analyses against the batch tool's CSV and results file."""

import csv
import io

import numpy as np
import pytest

import orbitscope
from conftest import read_period_map, run_batch


def rows_of(text):
    return list(csv.DictReader(io.StringIO(text)))


def value_of(cell):
    """A CSV cell as the arrays hold it: NaN for an empty one."""
    return float("nan") if cell == "" else float(cell)


def same(a, b):
    return (np.isnan(a) and np.isnan(b)) or a == b


# A cycle, a limit, a chaotic orbit, one that diverges and one on an invariant circle, with
# its rotation number: (equation, a1, a2, λ0, λ1).
ORBITS = [
    ("test", "-1", "0", "1", "2"),
    ("test", "-1", "1,3", "0,5", "0,6"),
    ("control1", "-1", "2,5", "0,2", "0,2"),
    ("control1", "-1", "3,9", "0,2", "0,2"),
    ("control2", "0,3", "1,5", "0,5", "0,6"),
    ("control3", "-0,5", "1", "3", "-2"),
]


@pytest.mark.parametrize("equation,a1,a2,lambda0,lambda1", ORBITS)
def test_orbit_is_the_batch_tools(tmp_path, equation, a1, a2, lambda0, lambda1):
    boxes = ["--equation", equation, "--a1", a1, "--a2", a2, "--lambda0", lambda0, "--lambda1",
             lambda1]
    results = tmp_path / "orbit.txt"
    points, _, _ = run_batch("--mode", "orbit", *boxes, "--lyapunov", "--cycles", "--regime",
                             "--results", str(results))
    orbit = orbitscope.orbit(equation=equation, a1=a1, a2=a2, lambda0=lambda0, lambda1=lambda1)
    assert orbit.lines == results.read_text(encoding="utf-8").splitlines()
    assert orbit.verdicts == [row["verdict"] for row in rows_of(points)]
    assert orbit.verdict == orbit.verdicts[-1]
    # The list's iterates are the orbit's from x(2) on, to the list's 15 digits.
    assert orbit.iterates.dtype == np.longdouble
    assert orbit.iterates[0] == np.longdouble(lambda0.replace(",", "."))
    listed = orbit.lines[:len(orbit.iterates) - 2]
    assert np.allclose([float(x.replace(",", ".")) for x in listed], orbit.iterates[2:],
                       rtol=1e-13, atol=1e-300)
    # The analyses are the region scan's columns at its one cell, (a1, a2).
    above = [repr(float(x.replace(",", ".")) + 1) for x in (a1, a2)]
    (cell,) = rows_of(run_batch("--mode", "region", *boxes, "--a1-to", above[0], "--a2-to",
                                above[1], "--step", "10", "--lyapunov", "--cycles",
                                "--regime")[0])
    for name in ("lambda1", "lambda2"):
        assert same(value_of(cell[name]), np.nan if getattr(orbit, name) is None
                    else getattr(orbit, name))
    assert orbit.period == (int(cell["period"]) if cell["period"] else None)
    expected = [complex(value_of(cell[f"mu{k}_re"]), value_of(cell[f"mu{k}_im"]))
                for k in (1, 2)] if cell["period"] else []
    assert orbit.multipliers == expected
    assert orbit.regime == cell["regime"]
    assert same(value_of(cell["rotation"]), np.nan if orbit.rotation is None else orbit.rotation)


def test_orbit_errors_are_the_batch_tools():
    _, stderr, _ = run_batch("--mode", "orbit", "--eps", "eps", check=False)
    with pytest.raises(orbitscope.ConvertError) as raised:
        orbitscope.orbit(eps="eps")
    assert "orbitscope-batch: " + str(raised.value) == stderr.strip()


GRID = {"equation": "control1", "a1": ("-4", "0"), "a2": ("0", "4"), "step": "0,25",
        "lambda0": "0,2", "lambda1": "0,2"}
GRID_OPTIONS = ["--equation", "control1", "--a1", "-4", "--a1-to", "0", "--a2", "0", "--a2-to",
                "4", "--step", "0,25", "--lambda0", "0,2", "--lambda1", "0,2"]


def cells_of(text, grid):
    """The CSV's rows by the (row, column) of the module's arrays."""
    row_of = {y: r for r, y in enumerate(grid.a2)}
    column_of = {x: c for c, x in enumerate(grid.a1)}
    return {(row_of[float(row["y"])], column_of[float(row["x"])]): row for row in rows_of(text)}


def test_lyapunov_is_the_batch_tools_columns():
    grid = orbitscope.lyapunov(transient=200, length=800, **GRID)
    text, _, _ = run_batch(*GRID_OPTIONS, "--lyapunov", "--transient", "200", "--length", "800")
    cells = cells_of(text, grid)
    assert len(cells) == grid.lambda1.size
    for (r, c), row in cells.items():
        for name in ("lambda1", "lambda2"):
            assert same(getattr(grid, name)[r, c], value_of(row[name]))
    assert np.isinf(grid.lambda1).any() and np.isfinite(grid.lambda1).any()


def test_multistability_is_the_batch_tools_count():
    boxes = {"equation": "control2", "a11": "0,5", "step": "0,5"}
    grid = orbitscope.multistability(side=3, radius="1", **boxes)
    text, _, _ = run_batch("--equation", "control2", "--a11", "0,5", "--step", "0,5",
                           "--multistability", "3", "--ics-radius", "1")
    cells = cells_of(text, grid)
    assert len(cells) == grid.attractors.size
    for (r, c), row in cells.items():
        assert grid.attractors[r, c] == int(row["attractors"])
    assert grid.attractors.max() == 2


def test_attractor_diagram_is_the_batch_tools():
    diagram = orbitscope.attractor_diagram(equation="control1", a1=("-2,8", "-4"),
                                           a2=("2,8", "4"), columns=9, recorded=20, rows=30)
    text, _, _ = run_batch("--mode", "attractor", "--equation", "control1", "--a1", "-2,8",
                           "--a1-to", "-4", "--a2", "2,8", "--a2-to", "4", "--columns", "9",
                           "--length", "20")
    rows = rows_of(text)
    assert len(rows) == 9 * 20
    for k, row in enumerate(rows):
        column = k // 20
        assert (float(row["p"]), float(row["a1"]), float(row["a2"])) == (
            diagram.p[column], diagram.a1[column], diagram.a2[column])
        assert float(row["x"]) == diagram.x[column, k % 20]
    assert diagram.density.shape == (30, 9)
    assert (diagram.density.sum(axis=0) == 20).all()


def test_basins_are_the_batch_tools():
    basins = orbitscope.basins(equation="control2", a11="0,5", a1="-0,5", a2="0,3",
                               lambda0=("-1", "1"), lambda1=("-1", "1"), step="0,25")
    text, _, _ = run_batch("--mode", "basins", "--equation", "control2", "--a11", "0,5", "--a1",
                           "-0,5", "--a2", "0,3", "--lambda0", "-1", "--lambda0-to", "1",
                           "--lambda1", "-1", "--lambda1-to", "1", "--step", "0,25")
    rows = rows_of(text)
    assert basins.verdicts.shape == (8, 8) and len(rows) == 64
    for k, row in enumerate(rows):
        r, c = 7 - k // 8, k % 8
        assert (float(row["x"]), float(row["y"])) == (basins.lambda0[c], basins.lambda1[r])
        assert orbitscope.VERDICTS[basins.verdicts[r, c]] == row["verdict"]
        assert basins.attractor[r, c] == (int(row["attractor"]) if row["attractor"] else -1)
    assert len(basins.attractors) == basins.attractor.max() + 1


# The logistic line into chaos and past r = 4, where orbits diverge: periods of every kind.
PLANE = {"equation": "control1", "a1": ("-1,2", "-0,8"), "a2": ("3,4", "4,1"), "step": "0,02",
         "lambda0": "0,2", "lambda1": "0,2"}
PLANE_OPTIONS = ["--equation", "control1", "--a1", "-1,2", "--a1-to", "-0,8", "--a2", "3,4",
                 "--a2-to", "4,1", "--step", "0,02", "--lambda0", "0,2", "--lambda1", "0,2"]


def test_periods_are_the_batch_tools_map(tmp_path):
    image = tmp_path / "periods.png"
    run_batch(*PLANE_OPTIONS, "--transient", "300", "--max-period", "12", "--period-budget",
              "5000", "--period-image", str(image))
    pixels, texts = read_period_map(image)
    grid = orbitscope.periods(transient=300, max_period=12, budget=5000, **PLANE)
    assert np.array_equal(grid.period, pixels)
    assert grid.sha256 == texts["orbitscope raster-sha256"]
    found = set(np.unique(grid.period))
    assert {2, 4, 8, orbitscope.NO_PERIOD, orbitscope.DIVERGES} <= found
    assert max(found - {orbitscope.DIVERGES}) <= 12


def test_regimes_are_the_batch_tools_map_and_columns(tmp_path):
    image = tmp_path / "regimes.png"
    lengths = ["--transient", "200", "--length", "2000"]
    run_batch(*PLANE_OPTIONS, *lengths, "--regime-image", str(image))
    pixels, texts = read_period_map(image)
    text, _, _ = run_batch(*PLANE_OPTIONS, *lengths, "--regime")
    grid = orbitscope.regimes(transient=200, length=2000, **PLANE)
    assert np.array_equal(grid.regime, pixels)
    assert grid.sha256 == texts["orbitscope raster-sha256"]
    cells = cells_of(text, grid)
    assert len(cells) == grid.regime.size
    for (r, c), row in cells.items():
        assert orbitscope.REGIMES[grid.regime[r, c]] == row["regime"]
        assert np.isnan(grid.rotation[r, c]) == (row["rotation"] == "")
    assert {"cycle", "chaotic", "diverging"} <= {orbitscope.REGIMES[k] for k in
                                                 np.unique(grid.regime)}


def test_the_test_equations_circles_have_the_rotation_of_the_linear_map():
    # At a1 = -1 the test equation is a linear map turning by arccos(a2 / 2) a step.
    grid = orbitscope.regimes(equation="test", a1=("-1", "-0,9"), a2=("1,2", "1,5"), step="0,1",
                              lambda0="0,3", lambda1="0,2")
    assert grid.a1[0] == -1 and len(grid.a2) == 4
    quasi = orbitscope.REGIMES.index("quasiperiodic")
    assert (grid.regime[:, 0] == quasi).all()
    expected = np.arccos(grid.a2 / 2) / (2 * np.pi)
    assert np.allclose(grid.rotation[:, 0], expected, atol=1e-6)


# Counts past the batch tool's options' ranges once passed to the computation, or failed in
# pybind11's conversion with a TypeError and a dump of the signature.
ARGUMENT_RANGES = [
    (orbitscope.periods, {"max_period": -1}, "max_period"),
    (orbitscope.periods, {"max_period": 251}, "max_period"),
    (orbitscope.periods, {"budget": -1}, "budget"),
    (orbitscope.periods, {"budget": 2**63}, "budget"),
    (orbitscope.regimes, {"transient": 2**32}, "transient"),
    (orbitscope.regimes, {"length": 1}, "length"),
    (orbitscope.regimes, {"budget": 10**9 + 1}, "budget"),
    (orbitscope.lyapunov, {"length": 0}, "length"),
    (orbitscope.lyapunov, {"threads": 2**63}, "threads"),
    (orbitscope.lyapunov, {"threads": 0}, "threads"),
    (orbitscope.multistability, {"side": 0}, "side"),
    (orbitscope.multistability, {"side": 101}, "side"),
    (orbitscope.scan, {"threads": 1025}, "threads"),
]


@pytest.mark.parametrize("call,arguments,name", ARGUMENT_RANGES)
def test_counts_out_of_range_name_their_argument(call, arguments, name):
    with pytest.raises(ValueError, match=f"^{name}: from "):
        call(**arguments, **PLANE)


def test_a_count_that_is_no_whole_number_is_a_type_error():
    with pytest.raises(TypeError, match="^transient: a whole number"):
        orbitscope.regimes(transient=1.5, **PLANE)
    with pytest.raises(TypeError, match="^max_period: a whole number"):
        orbitscope.periods(max_period=True, **PLANE)

def test_curves_are_the_batch_tools_with_their_branches():
    # The logistic cascade to period 8 and the tongues of control equation 3 up to q = 6.
    for equation, rectangle, at, starts, branch in [
        ("control1", ("-1,5", "-0,5", "2,5", "3,6"), ("-1", "2,8"), ("0,5", "0,6"),
         ("--cascade", "8")),
        ("control3", ("-1", "7", "-2", "2"), ("1,5", "0,5"), ("-1", "-0,9"), ("--tongues", "6")),
    ]:
        out, _, _ = run_batch(
            "--mode", "curves", "--equation", equation, "--a1", rectangle[0], "--a1-to",
            rectangle[1], "--a2", rectangle[2], "--a2-to", rectangle[3], "--from-a1", at[0],
            "--from-a2", at[1], "--lambda0", starts[0], "--lambda1", starts[1],
            "--a22", "1", *branch)
        rows = rows_of(out)
        found = orbitscope.curves(
            equation=equation, at=at, a1=rectangle[:2], a2=rectangle[2:], lambda0=starts[0],
            lambda1=starts[1], a22=1, **{branch[0][2:]: int(branch[1])})
        assert len(found) == len({row["curve"] for row in rows})
        for number, curve in enumerate(found, 1):
            mine = [row for row in rows if row["curve"] == str(number)]
            points = [row for row in mine if row["criticality"]]
            special = [row for row in mine if not row["criticality"]]
            assert {row["kind"] for row in points} == {curve.kind}
            assert all(int(row["period"]) == curve.period for row in mine)
            assert [row["criticality"] for row in points] == curve.criticality
            for name in ("a1", "a2", "coefficient"):
                np.testing.assert_allclose(getattr(curve, name),
                                           [float(row[name]) for row in points], rtol=1e-15)
            assert [s["kind"] for s in curve.special] == [row["kind"] for row in special]
    branches = {(curve.kind, curve.period) for curve in found}
    assert ("fold", 5) in branches and ("fold", 6) in branches
    with pytest.raises(ValueError, match="cascade: from 0 to 250"):
        orbitscope.curves(at=(0, 0), cascade=251)


def test_manifolds_are_the_batch_tools():
    henon = dict(equation="control2", a11="-1,4", a1="0,3", a2="-1,7677925358506128",
                 lambda0="0,34", lambda1="-1,1")
    made = orbitscope.manifolds(period=2, length=2, **henon)
    text, _, _ = run_batch("--mode", "manifolds", "--equation", "control2", "--a11", "-1,4",
                           "--a1", "0,3", "--a2", "-1,7677925358506128", "--lambda0", "0,34",
                           "--lambda1", "-1,1", "--period", "2", "--length", "2")
    rows = rows_of(text)
    assert made.period == 2 and made.stable_grows and len(made.branches) == 8
    assert abs(made.multipliers[0]) > 1 > abs(made.multipliers[1])
    k = 0
    for branch in made.branches:
        assert branch["s"][-1] >= 2
        for s, x, y in zip(branch["s"], branch["x"], branch["y"]):
            row = rows[k]
            assert (int(row["point"]), int(row["branch"]), row["kind"]) == (
                branch["point"], branch["branch"], branch["kind"])
            assert (float(row["s"]), float(row["x"]), float(row["y"])) == (s, x, y)
            k += 1
    assert k == len(rows)
    with pytest.raises(orbitscope.RunRefusedError, match="больше нуля"):
        orbitscope.manifolds(length=float("inf"), **henon)
