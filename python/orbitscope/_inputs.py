"""Keyword arguments as the batch tool's inputs: box texts by option name, the equation's index.

A value is a box's text (a str, with a decimal comma or point) or a number: an int is written
in decimal and a float as its shortest text (its repr), as if it had been typed. Arguments left
out keep the window's defaults. The names come from the computation's own table of boxes.
"""

import numbers

from . import _core

# "--a1" -> "a1"; the boxes with an upper limit ("--a1-to") take a pair (from, to).
BOXES = [option[2:] for option in _core.BOX_OPTIONS if not option.endswith("-to")]
RANGED = [option[2:-3] for option in _core.BOX_OPTIONS if option.endswith("-to")]


def text_of(name, value):
    """The box text of one argument's value."""
    if isinstance(value, str):
        return value
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name}: a number or its text, not {type(value).__name__}")
    if isinstance(value, numbers.Integral):
        return str(int(value))
    return repr(float(value))


def pair_of(name, value):
    """(from, to) of a ranged argument."""
    if isinstance(value, (str, bytes)) or not hasattr(value, "__len__") or len(value) != 2:
        raise TypeError(f"{name}: a pair (from, to), not {value!r}")
    return value[0], value[1]


def equation_index(equation):
    """The equation's index, from the index itself or its name ("control1")."""
    if isinstance(equation, str):
        if equation not in _core.EQUATIONS:
            raise ValueError(f"equation: one of {', '.join(_core.EQUATIONS)}, not {equation!r}")
        return _core.EQUATIONS.index(equation)
    if isinstance(equation, bool) or not isinstance(equation, numbers.Integral):
        raise TypeError(f"equation: an index or a name, not {equation!r}")
    if not 0 <= equation < len(_core.EQUATIONS):
        raise ValueError(f"equation: 0 to {len(_core.EQUATIONS) - 1}, not {equation}")
    return int(equation)


def box_texts(boxes, ranged):
    """The texts by option of the keyword arguments `boxes`; those in `ranged` take pairs."""
    texts = {}
    for name, value in boxes.items():
        if name not in BOXES:
            raise TypeError(f"unexpected keyword argument {name!r}")
        if value is None:
            continue
        if name in ranged:
            low, high = pair_of(name, value)
            texts["--" + name] = text_of(f"{name}[0]", low)
            texts[f"--{name}-to"] = text_of(f"{name}[1]", high)
        else:
            texts["--" + name] = text_of(name, value)
    return texts


def count_of(name, value, least, most):
    """A whole-number argument from `least` to `most`, the range the batch tool's option takes."""
    if isinstance(value, bool) or not isinstance(value, numbers.Integral):
        raise TypeError(f"{name}: a whole number, not {value!r}")
    if not least <= value <= most:
        raise ValueError(f"{name}: from {least} to {most}, not {value}")
    return int(value)


def steps_of(name, value, least=0):
    """A count of an orbit's steps: a transient, a length, a period budget."""
    return count_of(name, value, least, _core.MOST_STEPS)


def period_of(max_period):
    """The longest period looked for."""
    return count_of("max_period", max_period, 1, _core.MOST_PERIOD)


def threads_of(threads):
    """A thread count, or None for the hardware's."""
    return None if threads is None else count_of("threads", threads, 1, _core.MOST_THREADS)
