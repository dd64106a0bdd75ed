"""The grid's work as tasks on a dask.distributed cluster.

dask_scan(client, tiles=(n, m), ...) cuts the grid into n x m rectangles of whole rows and
columns, at most one for each row or column and MOST_TASKS in all. Each task computes the whole
grid's axes, as the single scan walks them, and runs only its rectangle's cells, so every cell
has the (a1, a2) it has in one scan: the joined map has the single scan's bytes and SHA-256.
Each analysis over the grid has its twin here, dask_lyapunov for lyapunov and so on, with the
same arguments after client and tiles. The workers need the package installed as the client
has it.
"""

import inspect

import numpy as np

from . import _calls, _core

__all__ = ["dask_scan"] + ["dask_" + grid_call.name for grid_call in _calls.GRID_CALLS]

# More tasks than this cost the scheduler more than they save: a cell's task is 10^4 times the
# work of the cell.
MOST_TASKS = 10_000

_LEADING = [
    _calls.Argument("client", None, "a dask.distributed Client whose workers run the tiles",
                    inspect.Parameter.empty),
    _calls.Argument("tiles", None, f"(rows, columns): the grid cut into as many rectangles, "
                    f"at most one a row or column and {MOST_TASKS} in all", (4, 4)),
]


def _ranges(count, parts):
    """`parts` ranges of nearly equal length over 0..count, at most one for each row or column:
    more tiles than cells would only be empty."""
    if isinstance(parts, bool) or not isinstance(parts, int) or parts < 1:
        raise ValueError(f"tiles: whole numbers above zero, not {parts!r}")
    parts = min(parts, max(count, 1))
    edges = [count * k // parts for k in range(parts + 1)]
    return [(low, high) for low, high in zip(edges, edges[1:]) if low < high]


def _tile(name, texts, equation, rows, columns, *arguments):
    """A task: a module function, so that it reaches the workers by name."""
    return getattr(_core, name)(texts, equation, rows, columns, *arguments)


class _Tiled:
    """The tiles' results, each a tuple of grid-order arrays and then the tile's axes, joined
    into the whole grid's."""

    def __init__(self, client, tiles, texts, equation, tile, *arguments):
        shape = _core.grid_shape(texts, equation)
        _calls.said_if_empty(shape, 4)
        if isinstance(tiles, (str, bytes)) or not hasattr(tiles, "__len__") or len(tiles) != 2:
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
                    futures.append(client.submit(_tile, tile, texts, equation, rows, columns,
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

    def count(self, part):
        """Part `part` of every tile's result, summed."""
        return sum(result[part] for result in self.results)

    def axes(self):
        """(a1, a2) of the whole grid in grid order, from the tiles along its lowest row and
        its first column."""
        if not self.results:
            return np.empty(self.shape[1]), np.empty(self.shape[0])
        width = len(self.columns)
        a1 = np.concatenate([self.results[k][-1][0] for k in range(width)])
        a2 = np.concatenate([self.results[k * width][-1][1] for k in range(len(self.rows))])
        return a1, a2


def _twin(grid_call):
    """The grid analysis as tasks of `threads` threads each on the client's workers."""

    def body(values, texts, given):
        equation = values["equation"]
        tiled = _Tiled(values["client"], values["tiles"], texts, equation, grid_call.tile,
                       *(values[a.name] for a in grid_call.arguments), values["threads"])
        joined = [None if not part.made(values)
                  else tiled.count(k) if part.dtype is None else tiled.array(k, part.dtype)
                  for k, part in enumerate(grid_call.parts)]
        return grid_call.grid_map(joined, tiled.axes(), equation, given, values)

    return _calls.make_call(
        "dask_" + grid_call.name,
        f"{grid_call.name}(...) as tasks on the client's workers: the same bytes.",
        [_calls.EQUATION, *grid_call.arguments, _calls.threads_argument(1),
         *_calls.box_arguments(_calls.RANGED)],
        grid_call.returns(), body, _LEADING, __name__)


for _grid_call in _calls.GRID_CALLS:
    globals()["dask_" + _grid_call.name] = _twin(_grid_call)
del _grid_call


def _scan(values, texts, given):
    equation = values["equation"]
    tiled = _Tiled(values["client"], values["tiles"], texts, equation, "scan_tile",
                   values["threads"])
    verdicts, sha256 = _core.period_map(tiled.array(0, np.int8))
    return _calls.scan_result(verdicts, sha256, tiled.axes(), equation, given)


dask_scan = _calls.make_call(
    "dask_scan", "scan(...) as tasks on the client's workers: the same bytes and SHA-256.",
    [_calls.EQUATION, _calls.threads_argument(1), *_calls.box_arguments(_calls.RANGED)],
    _calls.SCAN_RETURNS, _scan, _LEADING, __name__)
