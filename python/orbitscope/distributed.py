"""The grid's work as tasks on a dask.distributed cluster.

dask_scan(client, tiles=(n, m), ...) cuts the grid into n x m rectangles of whole rows and
columns, at most one for each row or column and MOST_TASKS in all. Each task computes the whole grid's axes, as the single scan walks them, and runs only
its rectangle's cells, so every cell has the (a1, a2) it has in one scan: the joined map has the
single scan's bytes and SHA-256. The workers need the package installed as the client has it.
"""

import numpy as np

from . import GridMap, Scan, _core, raster_sha256, said_if_empty, top_down
from ._inputs import count_of, equation_index, grid_texts, period_of, steps_of, text_of, threads_of
from ._core import EQUATIONS

__all__ = ["dask_scan", "dask_lyapunov", "dask_multistability", "dask_periods", "dask_regimes"]


# More tasks than this cost the scheduler more than they save: a cell's task is 10^4 times the
# work of the cell.
MOST_TASKS = 10_000


def _ranges(count, parts):
    """`parts` ranges of nearly equal length over 0..count, at most one for each row or column:
    more tiles than cells would only be empty."""
    if isinstance(parts, bool) or not isinstance(parts, int) or parts < 1:
        raise ValueError(f"tiles: whole numbers above zero, not {parts!r}")
    parts = min(parts, max(count, 1))
    edges = [count * k // parts for k in range(parts + 1)]
    return [(low, high) for low, high in zip(edges, edges[1:]) if low < high]


# The tasks: module functions, so that they reach the workers by name.
def _scan_tile(texts, equation, rows, columns, threads):
    return _core.scan_tile(texts, equation, rows, columns, threads)


def _lyapunov_tile(texts, equation, rows, columns, transient, length, threads):
    return _core.lyapunov_tile(texts, equation, rows, columns, transient, length, threads)


def _multistability_tile(texts, equation, rows, columns, side, radius, transient, threads):
    return _core.multistability_tile(texts, equation, rows, columns, side, radius, transient,
                                     threads)


def _periods_tile(texts, equation, rows, columns, max_period, budget, transient, threads):
    return _core.periods_tile(texts, equation, rows, columns, max_period, budget, transient,
                              threads)


def _regimes_tile(texts, equation, rows, columns, transient, length, max_period, budget,
                  threads):
    return _core.regimes_tile(texts, equation, rows, columns, transient, length, max_period,
                              budget, threads)


class _Tiled:
    """The tiles' results, each a tuple of grid-order arrays and then the tile's axes, joined
    into the whole grid's."""

    def __init__(self, client, tiles, texts, equation, task, *arguments):
        shape = _core.grid_shape(texts, equation)
        said_if_empty(shape)
        if len(tiles) != 2:
            raise ValueError(f"tiles: a pair (rows, columns), not {tiles!r}")
        self.shape = shape
        self.rows = _ranges(shape[0], tiles[0])
        self.columns = _ranges(shape[1], tiles[1])
        if len(self.rows) * len(self.columns) > MOST_TASKS:
            raise ValueError(f"tiles: at most {MOST_TASKS} tasks, not {len(self.rows)} x "
                             f"{len(self.columns)} for a grid of {shape[0]} x {shape[1]} cells")
        futures = []
        try:
            for rows in self.rows:
                for columns in self.columns:
                    futures.append(client.submit(task, texts, equation, rows, columns,
                                                 *arguments, pure=False))
            self.results = client.gather(futures)
        except KeyboardInterrupt:
            client.cancel(futures)  # Ctrl+C stops the run on the workers too
            raise

    def array(self, part, dtype):
        """Part `part` of every tile's result, joined, in grid order."""
        joined = np.empty(self.shape, dtype)
        tile = iter(self.results)
        for rows in self.rows:
            for columns in self.columns:
                joined[rows[0]:rows[1], columns[0]:columns[1]] = next(tile)[part]
        return joined

    def axes(self):
        """(a1, a2) of the whole grid, from the tiles along its lowest row and its first column."""
        if not self.results:
            return np.empty(self.shape[1]), np.empty(self.shape[0])
        width = len(self.columns)
        a1 = np.concatenate([self.results[k][-1][0] for k in range(width)])
        a2 = np.concatenate([self.results[k * width][-1][1] for k in range(len(self.rows))])
        return a1, top_down(a2)


def dask_scan(client, tiles=(4, 4), *, equation=0, threads=1, **boxes):
    """scan(...) as tasks of `threads` threads each on the client's workers."""
    index = equation_index(equation)
    tiled = _Tiled(client, tiles, grid_texts(boxes), index, _scan_tile, threads_of(threads))
    verdicts, sha256 = _core.period_map(tiled.array(0, np.int8))
    a1, a2 = tiled.axes()
    return Scan(verdicts=verdicts, a1=a1, a2=a2, sha256=sha256, equation=EQUATIONS[index],
                inputs=boxes)


def dask_lyapunov(client, tiles=(4, 4), *, equation=0, transient=1000, length=10000, threads=1,
                  **boxes):
    """lyapunov(...) as tasks on the client's workers."""
    index = equation_index(equation)
    tiled = _Tiled(client, tiles, grid_texts(boxes), index, _lyapunov_tile,
                   steps_of("transient", transient), steps_of("length", length, 1),
                   threads_of(threads))
    a1, a2 = tiled.axes()
    return GridMap(lambda1=top_down(tiled.array(0, np.float64)),
                   lambda2=top_down(tiled.array(1, np.float64)), a1=a1, a2=a2,
                   equation=EQUATIONS[index], inputs=boxes)


def dask_multistability(client, tiles=(4, 4), *, equation=0, side=4, radius=1, transient=1000,
                        threads=1, **boxes):
    """multistability(...) as tasks on the client's workers."""
    index = equation_index(equation)
    tiled = _Tiled(client, tiles, grid_texts(boxes), index, _multistability_tile,
                   count_of("side", side, 1, _core.MOST_LATTICE_SIDE), text_of("radius", radius),
                   steps_of("transient", transient), threads_of(threads))
    a1, a2 = tiled.axes()
    return GridMap(attractors=top_down(tiled.array(0, np.uint32)), a1=a1, a2=a2,
                   equation=EQUATIONS[index], inputs=boxes)


def dask_periods(client, tiles=(4, 4), *, equation=0, max_period=_core.LONGEST_PERIOD,
                 budget=_core.PERIOD_BUDGET, transient=1000, threads=1, **boxes):
    """periods(...) as tasks on the client's workers."""
    index = equation_index(equation)
    tiled = _Tiled(client, tiles, grid_texts(boxes), index, _periods_tile, period_of(max_period),
                   steps_of("budget", budget), steps_of("transient", transient),
                   threads_of(threads))
    codes = tiled.array(0, np.uint8)
    a1, a2 = tiled.axes()
    return GridMap(periods=top_down(codes), late=sum(result[1] for result in tiled.results),
                   sha256=raster_sha256(codes), a1=a1, a2=a2, equation=EQUATIONS[index],
                   inputs=boxes)


def dask_regimes(client, tiles=(4, 4), *, equation=0, transient=1000, length=10000,
                 max_period=_core.LONGEST_PERIOD, budget=_core.PERIOD_BUDGET, threads=1, **boxes):
    """regimes(...) as tasks on the client's workers."""
    index = equation_index(equation)
    tiled = _Tiled(client, tiles, grid_texts(boxes), index, _regimes_tile,
                   steps_of("transient", transient),
                   steps_of("length", length, _core.LEAST_REGIME_LENGTH), period_of(max_period),
                   steps_of("budget", budget), threads_of(threads))
    codes = tiled.array(0, np.uint8)
    a1, a2 = tiled.axes()
    return GridMap(regimes=top_down(codes), rotation=top_down(tiled.array(1, np.float64)),
                   sha256=raster_sha256(codes), a1=a1, a2=a2, equation=EQUATIONS[index],
                   inputs=boxes)
