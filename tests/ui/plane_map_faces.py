"""Prints the grid arrays each function of the package returns, a line "function array dtype"
each, over a grid of four cells: every plane map's face in Python."""

import numpy as np

import orbitscope
from orbitscope import _calls

BOXES = {"a1": ("-1", "-0,9"), "a2": ("0", "0,1"), "step": "0,05", "threads": 1}

# Each grid call with its switches on, so that the parts they add are listed too.
SWITCHED = {grid_call.name: {a.name: True for a in grid_call.arguments if a.default is False}
            for grid_call in _calls.GRID_CALLS}

for name in ["scan", *(grid_call.name for grid_call in _calls.GRID_CALLS)]:
    made = getattr(orbitscope, name)(**BOXES, **SWITCHED.get(name, {}))
    shape = (len(made.a2), len(made.a1))
    for key, value in vars(made).items():
        if isinstance(value, np.ndarray) and value.shape == shape:
            print(name, key, value.dtype)
