"""orbitscope from Python: the batch tool's computation as calls that return NumPy arrays.

Every function takes the window's boxes as keyword arguments named as the batch tool's options
(lambda0, lambda1, a1, a2, a11, a22, eps, zero, step), each a text as typed (decimal comma or
point) or a number; what is left out keeps the window's default. Over a grid, a1 and a2 are
pairs (from, to). A grid's arrays have a row for each a2 from the top (the greatest a2 first),
as the period map's PNG has them, and `a2` lists the rows' values in that order.

The computation runs without the GIL; Ctrl+C stops it and raises KeyboardInterrupt. A run
error raises Error (ConvertError, FloatingPointError, RunRefusedError) with the batch tool's
message. dask_scan and the other dask_ functions are in orbitscope.distributed.
"""

import hashlib
import numbers
import warnings
from types import SimpleNamespace

import numpy as np

from . import _core
from ._core import (
    COLOURS,
    DIVERGES,
    EQUATIONS,
    LONGEST_PERIOD,
    NO_PERIOD,
    NO_VERDICT,
    PERIOD_BUDGET,
    REGIMES,
    VERDICTS,
    ConvertError,
    Error,
    FloatingPointError,
    RunRefusedError,
    __version__,
)
from ._inputs import (box_texts, count_of, equation_index, grid_texts, pair_of, period_of,
                      point_texts, steps_of, text_of, threads_of)

__all__ = [
    "COLOURS", "DIVERGES", "EQUATIONS", "LONGEST_PERIOD", "NO_PERIOD", "NO_VERDICT",
    "PERIOD_BUDGET", "REGIMES", "VERDICTS", "ConvertError", "Error", "FloatingPointError",
    "RunRefusedError", "Scan", "Orbit", "GridMap", "attractor_diagram", "basins", "lyapunov",
    "manifolds",
    "multistability", "orbit", "periods", "regimes", "scan", "dask_scan", "dask_lyapunov",
    "dask_multistability", "dask_periods", "dask_regimes",
]


class Scan(SimpleNamespace):
    """A region scan's period map: verdicts (uint8, rows x columns: the palette indices of the
    PNG, NO_VERDICT where a cell has none), a1, a2, sha256, equation and inputs."""


class GridMap(SimpleNamespace):
    """An analysis over a scan's grid: its arrays, a1, a2, equation and inputs."""


class Orbit(SimpleNamespace):
    """A particular solution: verdict, verdicts, lines, iterates, period, multipliers, lambda1,
    lambda2, equation and inputs."""


class AttractorDiagram(SimpleNamespace):
    """The attractor diagram along a segment: p, a1, a2, diverges and x by column, the density
    (rows from the greatest x), min_x, max_x."""


class Basins(SimpleNamespace):
    """The basins of the start values: verdicts and attractor (rows from the greatest lambda1),
    attractors, lambda0, lambda1."""


class Manifolds(SimpleNamespace):
    """The manifolds of a saddle: period, multipliers (unstable first), saddle_x and saddle_y
    (its points, x(n) and x(n+1)), stable_grows, and branches, each a dict of point (1 to
    period), branch (1 or 2, the side), kind ("unstable" or "stable"), end ("length",
    "escapes" or "settles") and the arrays s, x, y."""


def top_down(array):
    """A grid-order array (its lowest row first) with its rows from the top."""
    return np.ascontiguousarray(array[::-1])


def said_if_empty(shape):
    """A grid without cells is returned as it is, as the batch tool writes a CSV of its header
    alone, and said: a range whose end is not above its start gives none."""
    if 0 in shape:
        warnings.warn(f"the grid is empty: {shape[0]} rows x {shape[1]} columns", RuntimeWarning,
                      stacklevel=3)


def whole_grid(texts, equation):
    """The row and column ranges of the whole grid, refused as the scan refuses it."""
    rows, columns = _core.grid_shape(texts, equation)
    said_if_empty((rows, columns))
    return (0, rows), (0, columns)


def scan(*, equation=0, threads=None, **boxes):
    """The region scan as orbitscope-batch --image runs it; threads: the hardware's count."""
    index = equation_index(equation)
    (verdicts, sha256), (a1, a2) = _core.scan(grid_texts(boxes), index, threads_of(threads))
    said_if_empty(verdicts.shape)
    return Scan(verdicts=verdicts, a1=a1, a2=top_down(a2), sha256=sha256,
                equation=EQUATIONS[index], inputs=boxes)


def lyapunov(*, equation=0, transient=1000, length=10000, threads=None, **boxes):
    """lambda1 and lambda2 at every cell of the scan's grid: NaN where the orbit diverges,
    -inf for minus infinity."""
    index = equation_index(equation)
    texts = grid_texts(boxes)
    largest, smallest, (a1, a2) = _core.lyapunov_tile(
        texts, index, *whole_grid(texts, index), steps_of("transient", transient),
        steps_of("length", length, 1), threads_of(threads))
    return GridMap(lambda1=top_down(largest), lambda2=top_down(smallest), a1=a1,
                   a2=top_down(a2), equation=EQUATIONS[index], inputs=boxes)


def multistability(*, equation=0, side=4, radius=1, transient=1000, threads=None, **boxes):
    """How many attractors side x side start values about (lambda0, lambda1), radius apart at
    most, reach at every cell of the scan's grid."""
    index = equation_index(equation)
    texts = grid_texts(boxes)
    counts, (a1, a2) = _core.multistability_tile(
        texts, index, *whole_grid(texts, index), count_of("side", side, 1, _core.MOST_LATTICE_SIDE),
        text_of("radius", radius), steps_of("transient", transient), threads_of(threads))
    return GridMap(attractors=top_down(counts), a1=a1, a2=top_down(a2),
                   equation=EQUATIONS[index], inputs=boxes)


def raster_sha256(codes):
    """The SHA-256 of a map's codes in grid order (rows from the lowest), as the PNG's text
    chunk keeps it."""
    return hashlib.sha256(np.ascontiguousarray(codes, dtype=np.uint8).tobytes()).hexdigest()


def periods(*, equation=0, max_period=LONGEST_PERIOD, budget=PERIOD_BUDGET, transient=1000,
            threads=None, **boxes):
    """The true period at every cell of the scan's grid, as orbitscope-batch --period-image
    finds it: p for period p, NO_PERIOD for a bounded orbit with none up to max_period,
    DIVERGES; late counts the cells whose cycle closed only after the first look."""
    index = equation_index(equation)
    texts = grid_texts(boxes)
    codes, late, (a1, a2) = _core.periods_tile(
        texts, index, *whole_grid(texts, index), period_of(max_period),
        steps_of("budget", budget), steps_of("transient", transient), threads_of(threads))
    return GridMap(periods=top_down(codes), late=late, sha256=raster_sha256(codes), a1=a1,
                   a2=top_down(a2), equation=EQUATIONS[index], inputs=boxes)


def regimes(*, equation=0, transient=1000, length=10000, max_period=LONGEST_PERIOD,
            budget=PERIOD_BUDGET, threads=None, **boxes):
    """The regime at every cell of the scan's grid, as orbitscope-batch --regime-image finds
    it: an index of REGIMES, and the rotation number of a quasi-periodic orbit (NaN
    elsewhere)."""
    index = equation_index(equation)
    texts = grid_texts(boxes)
    codes, rotations, (a1, a2) = _core.regimes_tile(
        texts, index, *whole_grid(texts, index), steps_of("transient", transient),
        steps_of("length", length, _core.LEAST_REGIME_LENGTH), period_of(max_period),
        steps_of("budget", budget), threads_of(threads))
    return GridMap(regimes=top_down(codes), rotation=top_down(rotations),
                   sha256=raster_sha256(codes), a1=a1, a2=top_down(a2), equation=EQUATIONS[index],
                   inputs=boxes)


def orbit(*, equation=0, transient=1000, length=10000, **boxes):
    """The particular solution at (a1, a2), with its exponents and its true cycle."""
    index = equation_index(equation)
    made = _core.orbit(point_texts(boxes), index, steps_of("transient", transient),
                       steps_of("length", length, 1))
    verdicts = made.pop("verdicts")
    return Orbit(verdict=verdicts[-1] if verdicts else None, verdicts=verdicts,
                 equation=EQUATIONS[index], inputs=boxes, **made)


def attractor_diagram(*, equation=0, columns=1000, transient=1000, recorded=500, rows=500,
                      threads=None, **boxes):
    """The attractor diagram from (a1[0], a2[0]) to (a1[1], a2[1]): `recorded` points of each
    of `columns` orbits after `transient` steps, counted into `rows` rows of density."""
    index = equation_index(equation)
    made = _core.attractor_diagram(
        grid_texts(boxes), index, steps_of("columns", columns, 1),
        steps_of("transient", transient), steps_of("recorded", recorded, 1),
        steps_of("rows", rows, 1), threads_of(threads))
    return AttractorDiagram(equation=EQUATIONS[index], inputs=boxes, **made)


def basins(*, lambda0, lambda1, equation=0, threads=None, **boxes):
    """The basins at (a1, a2) of the start values lambda0 = (from, to) by lambda1 = (from, to),
    their cells swept by step."""
    index = equation_index(equation)
    texts = point_texts(boxes)
    ends = {}
    for name, value in (("lambda0", lambda0), ("lambda1", lambda1)):
        low, high = pair_of(name, value)
        texts.update(box_texts({name: low}, set()))
        ends[name] = text_of(f"{name}[1]", high)
    made = _core.basins(texts, index, ends["lambda0"], ends["lambda1"], threads_of(threads))
    return Basins(equation=EQUATIONS[index], inputs=dict(boxes, lambda0=lambda0, lambda1=lambda1),
                  **made)


def manifolds(*, length, period=1, equation=0, threads=None, **boxes):
    """Both branches of the unstable and, where the map has a preimage near the saddle, the
    stable manifold of the saddle cycle of `period` that Newton's method closes from
    (lambda0, lambda1) at (a1, a2), each to the arclength `length` from the saddle."""
    index = equation_index(equation)
    if isinstance(length, bool) or not isinstance(length, numbers.Real):
        raise TypeError(f"length: a number, not {length!r}")
    made = _core.manifolds(point_texts(boxes), index,
                           count_of("period", period, 1, _core.MOST_PERIOD), float(length),
                           threads_of(threads))
    return Manifolds(equation=EQUATIONS[index], inputs=boxes, **made)


def __getattr__(name):
    # The dask functions import dask only when asked for.
    if name.startswith("dask_"):
        from . import distributed
        return getattr(distributed, name)
    raise AttributeError(f"module 'orbitscope' has no attribute {name!r}")
