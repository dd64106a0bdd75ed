"""orbitscope from Python: the batch tool's computation as calls that return NumPy arrays.

Every function takes the window's boxes as keyword arguments named as the batch tool's options
(lambda0, lambda1, a1, a2, a11, a22, eps, zero, step), each a text as typed (decimal comma or
point) or a number; each defaults to the window's text. Over a grid, a1 and a2 are pairs
(from, to). A grid's arrays have a row for each a2 from the top (the greatest a2 first), as the
period map's PNG has them, and `a2` lists the rows' values in that order. help() of a function
names each of its arguments and what it returns.

The computation runs without the GIL; Ctrl+C stops it and raises KeyboardInterrupt. A run
error raises Error (ConvertError, FloatingPointError, RunRefusedError) with the batch tool's
message. dask_scan and the other dask_ functions are in orbitscope.distributed.

Tables: EQUATIONS, VERDICTS and COLOURS (by verdict code), REGIMES (by regime code),
PERIOD_COLOURS (by true-period code; NO_PERIOD, DIVERGES), the proof codes of
periods(certify=True) (NO_CYCLE, UNPROVED, ATTRACTING, SADDLE, REPELLING), DEFAULTS (the counts'
defaults) and BOX_DEFAULTS (the boxes' texts).
"""

from ._calls import (AttractorDiagram, Basins, Curve, GridMap, Manifolds, Orbit, Scan,
                     attractor_diagram, basins, curves, lyapunov, manifolds, multistability, orbit,
                     periods, regimes, scan)
from ._core import (ATTRACTING, BOX_DEFAULTS, COLOURS, DEFAULTS, DIVERGES, EQUATIONS,
                    LONGEST_PERIOD, NO_CYCLE, NO_PERIOD, NO_VERDICT, PERIOD_BUDGET,
                    PERIOD_COLOURS, REGIMES, REPELLING, SADDLE, UNPROVED, VERDICTS, ConvertError,
                    Error, FloatingPointError, RunRefusedError, __version__)

__all__ = [
    "ATTRACTING", "BOX_DEFAULTS", "COLOURS", "DEFAULTS", "DIVERGES", "EQUATIONS", "LONGEST_PERIOD",
    "NO_CYCLE", "NO_PERIOD", "NO_VERDICT", "PERIOD_BUDGET", "PERIOD_COLOURS", "REGIMES",
    "REPELLING", "SADDLE", "UNPROVED", "VERDICTS", "ConvertError",
    "Error", "FloatingPointError", "RunRefusedError", "AttractorDiagram", "Basins", "Curve",
    "GridMap", "Manifolds", "Orbit", "Scan", "attractor_diagram", "basins", "curves", "lyapunov",
    "manifolds", "multistability", "orbit", "periods", "regimes", "scan", "dask_scan", "dask_lyapunov",
    "dask_multistability", "dask_periods", "dask_regimes",
]


def __getattr__(name):
    # The dask functions import the distributed part only when asked for.
    if name.startswith("dask_"):
        from . import distributed
        return getattr(distributed, name)
    raise AttributeError(f"module 'orbitscope' has no attribute {name!r}")


def __dir__():
    return __all__
