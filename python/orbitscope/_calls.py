"""The package's functions, made from tables: each argument is a row (its check, what it means,
its default from the compiled module), each grid analysis a row (its tile in the compiled
module, its arguments, the arrays it returns), and a function's signature and docstring are
written from the rows, so that help() names every argument and what comes back.
"""

import hashlib
import inspect
import numbers
import textwrap
import warnings
from types import SimpleNamespace

import numpy as np

from . import _core
from ._inputs import (BOXES, RANGED, box_texts, count_of, equation_index, pair_of, period_of,
                      steps_of, text_of, threads_of)


class Scan(SimpleNamespace):
    """A region scan's period map: verdict (uint8, rows x columns: the palette indices of the
    PNG, NO_VERDICT where a cell has none), a1, a2, sha256, equation and inputs."""


class GridMap(SimpleNamespace):
    """An analysis over a scan's grid: its arrays, a1, a2, equation and inputs."""


class Orbit(SimpleNamespace):
    """A particular solution: verdict, verdicts, lines, iterates, period, multipliers, lambda1,
    lambda2, regime, rotation, equation and inputs."""


class AttractorDiagram(SimpleNamespace):
    """The attractor diagram along a segment: p, a1, a2, diverges and x by column, the density
    (rows from the greatest x), min_x, max_x."""


class Curve(SimpleNamespace):
    """A bifurcation curve: kind (fold, flip, neimark-sacker), period, a1, a2, coefficient (the
    normal form's, at each point) and criticality (supercritical, subcritical or degenerate, at
    each point), special (dicts of kind, a1, a2, coefficient)."""


class Manifolds(SimpleNamespace):
    """The manifolds of a saddle: period, multipliers (unstable first), saddle_x and saddle_y
    (its points, x(n) and x(n+1)), stable_grows, and branches, each a dict of point (1 to
    period), branch (1 or 2, the side), kind ("unstable" or "stable"), end ("length",
    "escapes" or "settles") and the arrays s, x, y."""


class Basins(SimpleNamespace):
    """The basins of the start values: verdicts and attractor (rows from the greatest lambda1),
    attractors, lambda0, lambda1."""


# An argument's default is the batch tool's, as the compiled module gives it.
FROM_MODULE = object()


class Argument:
    """A keyword argument: its name, how its value is checked (None for a box, whose text the
    computation checks), what it means and its default (inspect.Parameter.empty: none)."""

    def __init__(self, name, check, meaning, default=FROM_MODULE):
        self.name = name
        self.check = check
        self.meaning = meaning
        self.default = _core.DEFAULTS[name] if default is FROM_MODULE else default


def _transient():
    return Argument("transient", lambda v: steps_of("transient", v),
                    "steps of each orbit dropped before it is analysed")


def _length(least, meaning):
    return Argument("length", lambda v: steps_of("length", v, least), meaning)


def _max_period():
    return Argument("max_period", period_of,
                    f"the longest period looked for, 1 to {_core.MOST_PERIOD}")


def _budget():
    return Argument("budget", lambda v: steps_of("budget", v),
                    "steps after the transient within which the orbit must close into a cycle "
                    "(0: only 2 x max_period)")


def threads_argument(default):
    return Argument("threads", threads_of,
                    f"threads of the computation, 1 to {_core.MOST_THREADS}; None: the "
                    "hardware's count", default)


def _switch(name, value):
    if not isinstance(value, bool):
        raise TypeError(f"{name}: True or False, not {value!r}")
    return value


def _count(name, least, meaning):
    return Argument(name, lambda v: steps_of(name, v, least), meaning)


EQUATION = Argument("equation", equation_index,
                    f"an index or a name of EQUATIONS ({', '.join(_core.EQUATIONS)})", 0)



def _box_default(name, ranged):
    low = _core.BOX_DEFAULTS["--" + name]
    return (low, _core.BOX_DEFAULTS[f"--{name}-to"]) if ranged else low


def box_arguments(ranged, leave_out=()):
    """The boxes as arguments, each defaulting to the window's text; those in `ranged` are
    pairs (from, to)."""
    rows = []
    for name in BOXES:
        if name in leave_out:
            continue
        pair = name in ranged
        meaning = _core.BOX_MEANINGS["--" + name]
        what = (f"--{name} to --{name}-to ({meaning}): a pair (from, to) of numbers or their "
                "texts" if pair else f"--{name} ({meaning}): a number or its text")
        rows.append(Argument(name, None, what, _box_default(name, pair)))
    return rows


def _described(summary, arguments, returns, leading=()):
    """The docstring: the summary, each argument with its default, and what is returned."""
    width = max(len(a.name) for a in [*leading, *arguments])
    lines = [textwrap.fill(summary, 79), "", "Arguments:"]
    for argument in [*leading, *arguments]:
        default = ("" if argument.default is inspect.Parameter.empty
                   else f" (default {argument.default!r})")
        lines.append(textwrap.fill(f"  {argument.name:<{width}}  {argument.meaning}{default}",
                                   79, subsequent_indent=" " * (width + 4)))
    lines += ["", returns]
    return "\n".join(lines)


def make_call(name, summary, arguments, returns, body, leading=(), module="orbitscope"):
    """A function named `name` whose keyword arguments are `arguments` (after the positional
    `leading` ones), checked by their rows, the boxes among them turned into the batch tool's
    texts; body(values, texts, given) gets the checked values by name, the texts and the boxes
    the caller gave. Its signature and docstring name every argument."""
    positional = [inspect.Parameter(a.name, inspect.Parameter.POSITIONAL_OR_KEYWORD,
                                    default=a.default) for a in leading]
    keywords = [inspect.Parameter(a.name, inspect.Parameter.KEYWORD_ONLY, default=a.default)
                for a in arguments]
    signature = inspect.Signature(positional + keywords)
    boxes_of_call = {a.name for a in arguments if a.check is None}
    ranged = {a.name for a in arguments if a.check is None and isinstance(a.default, tuple)}

    def call(*args, **kwargs):
        bound = signature.bind(*args, **kwargs)
        given = {key: value for key, value in bound.arguments.items() if key in boxes_of_call}
        bound.apply_defaults()
        values = dict(bound.arguments)
        boxes = {}
        for argument in arguments:
            if argument.check is None:
                boxes[argument.name] = values.pop(argument.name)
            else:
                values[argument.name] = argument.check(values[argument.name])
        return body(values, box_texts(boxes, ranged), given)

    call.__name__ = call.__qualname__ = name
    call.__module__ = module
    call.__signature__ = signature
    call.__doc__ = _described(summary, arguments, returns, leading)
    return call


def top_down(array):
    """A grid-order array (its lowest row first) with its rows from the top."""
    return np.ascontiguousarray(array[::-1])


def said_if_empty(shape, stacklevel):
    """A grid without cells is returned as it is, as the batch tool writes a CSV of its header
    alone, and said: a range whose end is not above its start gives none."""
    if 0 in shape:
        warnings.warn(f"the grid is empty: {shape[0]} rows x {shape[1]} columns", RuntimeWarning,
                      stacklevel=stacklevel + 1)


def raster_sha256(codes):
    """The SHA-256 of a map's codes in grid order (rows from the lowest), as the PNG's text
    chunk keeps it."""
    return hashlib.sha256(np.ascontiguousarray(codes, dtype=np.uint8).tobytes()).hexdigest()


# The plane maps by their arrays' names, as the compiled module's rows have them.
PLANE_MAPS = {row["name"]: row for row in _core.PLANE_MAPS}


def map_dtype(name):
    """The NumPy type of plane map `name`'s array; a name no row has is refused."""
    if name not in PLANE_MAPS:
        raise KeyError(f"{name!r} is no plane map of the compiled module: {list(PLANE_MAPS)}")
    return np.dtype(PLANE_MAPS[name]["dtype"])


class Part:
    """One part of a tile's result: a plane map's array over the grid, named and typed by the
    map's row, or a count summed over the tiles; made only when the switch `made_with` (an
    argument's name) is on, when given."""

    def __init__(self, name, meaning, hashed=None, count=False, made_with=None):
        self.name = name
        self.dtype = None if count else map_dtype(name)
        self.meaning = meaning
        self.hashed = hashed  # the name of the SHA-256 of this array's codes, if any
        self.made_with = made_with

    def made(self, values):
        return self.made_with is None or values[self.made_with]

    def described(self):
        what = (self.meaning if self.dtype is None
                else f"{self.dtype}, rows x columns: {self.meaning}")
        if self.made_with is not None:
            what += f" (with {self.made_with}=True)"
        return textwrap.fill(f"  {self.name}: {what}", 79, subsequent_indent="    ")


class GridCall:
    """An analysis over the scan's grid: the compiled module's tile function, its arguments
    in the tile's order, and the parts of the tile's result before its axes."""

    def __init__(self, name, tile, summary, arguments, parts):
        self.name = name
        self.tile = tile
        self.summary = summary
        self.arguments = arguments
        self.parts = parts

    def returns(self):
        lines = ["Returns a GridMap with:"]
        lines += [part.described() for part in self.parts]
        for part in self.parts:
            if part.hashed:
                lines.append(f"  {part.hashed}: the SHA-256 of {part.name} in grid order, as "
                             "the PNG keeps it")
        lines.append("  a1, a2: the columns' and the rows' values (a2 from the greatest, as "
                     "the rows)")
        lines.append("  equation, inputs: the equation's name and the boxes given")
        return "\n".join(lines)

    def grid_map(self, joined, axes, equation, given, values):
        """The GridMap of the joined parts, grid-order arrays and summed counts; a part not
        made is left out."""
        fields = {}
        for part, value in zip(self.parts, joined):
            if not part.made(values):
                continue
            fields[part.name] = value if part.dtype is None else top_down(value)
            if part.hashed:
                fields[part.hashed] = raster_sha256(value)
        return GridMap(**fields, a1=axes[0], a2=top_down(axes[1]),
                       equation=_core.EQUATIONS[equation], inputs=given)


GRID_CALLS = [
    GridCall("lyapunov", "lyapunov_tile",
             "lambda1 and lambda2 at every cell of the scan's grid, as orbitscope-batch "
             "--lyapunov finds them.",
             [_transient(), _length(1, "steps the exponents are followed over")],
             [Part("lambda1", "the largest exponent, NaN where the orbit diverges, -inf for "
                   "minus infinity"),
              Part("lambda2", "likewise the smaller exponent")]),
    GridCall("multistability", "multistability_tile",
             "How many attractors side x side start values about (lambda0, lambda1), radius "
             "apart at most, reach at every cell of the scan's grid, as orbitscope-batch "
             "--multistability side --ics-radius radius counts them.",
             [Argument("side", lambda v: count_of("side", v, 1, _core.MOST_LATTICE_SIDE),
                       f"start values along each side of the lattice, 1 to "
                       f"{_core.MOST_LATTICE_SIDE}"),
              Argument("radius", lambda v: text_of("radius", v),
                       "the lattice's half width about (lambda0, lambda1), a number or its "
                       "text above zero"),
              _transient()],
             [Part("attractors", "the count of each cell")]),
    GridCall("periods", "periods_tile",
             "The true period at every cell of the scan's grid, as orbitscope-batch "
             "--period-image finds it.",
             [_max_period(), _budget(), _transient(),
              Argument("certify", lambda v: _switch("certify", v),
                       "prove each cell's cycle as orbitscope-batch --certify does", False)],
             [Part("period", "p for period p, NO_PERIOD for a bounded orbit with none up to "
                   "max_period, DIVERGES (PERIOD_COLOURS colours them)", hashed="sha256"),
              Part("proved", "NO_CYCLE where there is no period, UNPROVED where the cycle or "
                   "its stability is not proved, ATTRACTING, SADDLE or REPELLING",
                   hashed="proof_sha256", made_with="certify"),
              Part("late", "the count of cells whose cycle closed only after the first look",
                   count=True),
              Part("periodic", "the count of cells with a period", count=True,
                   made_with="certify"),
              Part("proved_cells", "the count of those whose cycle and stability are proved",
                   count=True, made_with="certify")]),
    GridCall("regimes", "regimes_tile",
             "The regime at every cell of the scan's grid, as orbitscope-batch --regime-image "
             "finds it.",
             [_transient(),
              _length(_core.LEAST_REGIME_LENGTH, "steps of the regime's two stretches"),
              _max_period(), _budget()],
             [Part("regime", "an index of REGIMES", hashed="sha256"),
              Part("rotation", "the rotation number of a quasi-periodic cell, NaN elsewhere")]),
]


def whole_grid(texts, equation, stacklevel):
    """The row and column ranges of the whole grid, refused as the scan refuses it."""
    rows, columns = _core.grid_shape(texts, equation)
    said_if_empty((rows, columns), stacklevel + 1)
    return (0, rows), (0, columns)


def _single(grid_call):
    """The analysis on this machine: the whole grid as one tile."""

    def body(values, texts, given):
        equation = values["equation"]
        rows, columns = whole_grid(texts, equation, 3)
        made = getattr(_core, grid_call.tile)(
            texts, equation, rows, columns,
            *(values[a.name] for a in grid_call.arguments), values["threads"])
        return grid_call.grid_map(made[:-1], made[-1], equation, given, values)

    return make_call(grid_call.name, grid_call.summary,
                     [EQUATION, *grid_call.arguments, threads_argument(None),
                      *box_arguments(RANGED)],
                     grid_call.returns(), body)


for _grid_call in GRID_CALLS:
    globals()[_grid_call.name] = _single(_grid_call)
del _grid_call


# The scan's array: the verdict map.
SCAN_PART = Part("verdict", "each cell's verdict code, the PNG's palette index (VERDICTS names "
                 "it, COLOURS colours it, NO_VERDICT where a cell has none), row 0 the greatest "
                 "a2")


def scan_result(verdicts, sha256, axes, equation, given):
    """The Scan of a grid-order axes pair and the codes from the top row down."""
    return Scan(**{SCAN_PART.name: verdicts}, a1=axes[0], a2=top_down(axes[1]), sha256=sha256,
                equation=_core.EQUATIONS[equation], inputs=given)


def _scan(values, texts, given):
    equation = values["equation"]
    (verdicts, sha256), axes = _core.scan(texts, equation, values["threads"])
    said_if_empty(verdicts.shape, 3)
    return scan_result(verdicts, sha256, axes, equation, given)


SCAN_RETURNS = f"""Returns a Scan with:
{SCAN_PART.described()}
  a1, a2: the columns' and the rows' values (a2 from the greatest, as the rows)
  sha256: the raster's SHA-256, as the PNG keeps it
  equation, inputs: the equation's name and the boxes given"""

scan = make_call("scan", "The region scan as orbitscope-batch --image runs it.",
                 [EQUATION, threads_argument(None), *box_arguments(RANGED)], SCAN_RETURNS, _scan)


def _orbit(values, texts, given):
    equation = values["equation"]
    made = _core.orbit(texts, equation, values["transient"], values["length"],
                       values["max_period"], values["budget"])
    verdicts = made.pop("verdicts")
    return Orbit(verdict=verdicts[-1] if verdicts else None, verdicts=verdicts,
                 equation=_core.EQUATIONS[equation], inputs=given, **made)


orbit = make_call(
    "orbit",
    "The particular solution at (a1, a2), as orbitscope-batch --mode orbit --lyapunov --cycles "
    "--regime runs it.",
    [EQUATION, _transient(),
     _length(_core.LEAST_REGIME_LENGTH, "steps the exponents and the regime's two stretches "
             "are followed over"),
     _max_period(), _budget(), *box_arguments(())],
    """Returns an Orbit with:
  verdict, verdicts: the last verdict and each plotted one, as the CSV names them
  lines: the results list, one str a line
  iterates: the orbit x(0), x(1), ... as numpy.longdouble
  period, multipliers: the true period (None without one) and the cycle's two multipliers as
    complex, largest modulus first
  lambda1, lambda2: the exponents (None when the orbit diverges, -inf for minus infinity)
  regime, rotation: the regime as REGIMES names it, and the rotation number of a
    quasi-periodic orbit (None otherwise)
  equation, inputs: the equation's name and the boxes given""",
    _orbit)


def _attractor_diagram(values, texts, given):
    made = _core.attractor_diagram(texts, values["equation"], values["columns"],
                                   values["transient"], values["recorded"], values["rows"],
                                   values["threads"])
    return AttractorDiagram(equation=_core.EQUATIONS[values["equation"]], inputs=given, **made)


attractor_diagram = make_call(
    "attractor_diagram",
    "The attractor diagram from (a1[0], a2[0]) to (a1[1], a2[1]), as orbitscope-batch --mode "
    "attractor draws it.",
    [EQUATION, _count("columns", 1, "parameter points along the segment, both ends included"),
     _transient(), _count("recorded", 1, "points of each column recorded after the transient"),
     _count("rows", 1, "rows of the density"), threads_argument(None), *box_arguments(RANGED)],
    """Returns an AttractorDiagram with:
  p, a1, a2, diverges: each column's place along the segment (0 to 1), parameters and whether
    its orbit diverges
  x: columns x recorded, the recorded points (NaN for a column that diverges)
  density, min_x, max_x: rows x columns counts over the x range, rows from the greatest x""",
    _attractor_diagram)


def _basins(values, texts, given):
    ends = {}
    for name in ("lambda0", "lambda1"):
        low, high = pair_of(name, values[name])
        texts.update(box_texts({name: low}, set()))
        ends[name] = text_of(f"{name}[1]", high)
    made = _core.basins(texts, values["equation"], ends["lambda0"], ends["lambda1"],
                        values["threads"])
    inputs = dict(given, lambda0=values["lambda0"], lambda1=values["lambda1"])
    return Basins(equation=_core.EQUATIONS[values["equation"]], inputs=inputs, **made)


basins = make_call(
    "basins",
    "The basins at (a1, a2) of the start values lambda0 = (from, to) by lambda1 = (from, to), "
    "their cells swept by step, as orbitscope-batch --mode basins finds them.",
    [Argument("lambda0", lambda v: v, "the start values x(0), a pair (from, to)",
              inspect.Parameter.empty),
     Argument("lambda1", lambda v: v, "the start values x(1), a pair (from, to)",
              inspect.Parameter.empty),
     EQUATION, threads_argument(None), *box_arguments((), leave_out=("lambda0", "lambda1"))],
    """Returns a Basins with:
  verdicts, attractor: each cell's verdict code and attractor label (-1 where the orbit
    diverges), rows from the greatest lambda1
  attractors: each label's attractor (period, smallest, largest, stable)
  lambda0, lambda1: the cells' middle values""",
    _basins)


def _curves(values, texts, given):
    from_a1, from_a2 = pair_of("at", values["at"])
    made = _core.curves(texts, values["equation"], text_of("at[0]", from_a1),
                        text_of("at[1]", from_a2), values["cascade"], values["tongues"],
                        values["transient"], values["max_period"], values["budget"])
    return [Curve(**curve) for curve in made]


curves = make_call(
    "curves",
    "The bifurcation curves of the stable cycle at at = (a1, a2) within the rectangle a1 = "
    "(from, to) by a2 = (from, to), as orbitscope-batch --mode curves traces them.",
    [Argument("at", lambda v: v, "the point whose cycle is followed, a pair (a1, a2)",
              inspect.Parameter.empty),
     EQUATION,
     Argument("cascade", lambda v: count_of("cascade", v, 0, _core.MOST_BRANCH_PERIOD),
              "the period-doubling cascade from each flip curve up to this period, 0 to "
              f"{_core.MOST_BRANCH_PERIOD} (0: none)", 0),
     Argument("tongues", lambda v: count_of("tongues", v, 0, _core.MOST_BRANCH_PERIOD),
              "the Arnold tongues of the resonances p:q, 5 <= q <= tongues, on each "
              f"Neimark-Sacker curve, 0 to {_core.MOST_BRANCH_PERIOD} (0: none)", 0),
     _transient(), _max_period(), _budget(), *box_arguments(RANGED)],
    """Returns a list of Curve, in the CSV's order, each with:
  kind, period: the bifurcation and the cycle's period
  a1, a2: the curve's points
  coefficient, criticality: the normal form's coefficient at each point and whether the
    bifurcation is supercritical, subcritical or degenerate there
  special: the special points, dicts of kind, a1, a2, coefficient""",
    _curves)


def _arclength(value):
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"length: a number, not {value!r}")
    return float(value)


def _manifolds(values, texts, given):
    made = _core.manifolds(texts, values["equation"], values["period"], values["length"],
                           values["threads"])
    return Manifolds(equation=_core.EQUATIONS[values["equation"]], inputs=given, **made)


manifolds = make_call(
    "manifolds",
    "Both branches of the unstable and, where the map has a preimage near the saddle, the "
    "stable manifold of the saddle cycle of `period` that Newton's method closes from "
    "(lambda0, lambda1) at (a1, a2), each to the arclength `length` from the saddle, as "
    "orbitscope-batch --mode manifolds grows them.",
    [Argument("length", _arclength, "each branch's arclength from the saddle, a number",
              inspect.Parameter.empty),
     Argument("period", lambda v: count_of("period", v, 1, _core.MOST_PERIOD),
              f"the saddle cycle's period, 1 to {_core.MOST_PERIOD}", 1),
     EQUATION, threads_argument(None), *box_arguments(())],
    """Returns a Manifolds with:
  period, multipliers: the saddle's period and its multipliers, the unstable first
  saddle_x, saddle_y: its points, x(n) and x(n+1)
  stable_grows: whether the stable manifold could be grown
  branches: a list of dicts of point (1 to period), branch (1 or 2, the side), kind
    ("unstable" or "stable"), end ("length", "escapes" or "settles") and the arrays s, x, y""",
    _manifolds)
