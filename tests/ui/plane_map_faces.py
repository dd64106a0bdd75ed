"""Prints the grid arrays each function of the package returns, a line "function array dtype"
each, over a grid of four cells: every plane map's face in Python."""

import numpy as np

import orbitscope
from orbitscope import _calls

BOXES = {"a1": ("-1", "-0,9"), "a2": ("0", "0,1"), "step": "0,05", "threads": 1}

for name in ["scan", *(grid_call.name for grid_call in _calls.GRID_CALLS)]:
    made = getattr(orbitscope, name)(**BOXES)
    shape = (len(made.a2), len(made.a1))
    for key, value in vars(made).items():
        if isinstance(value, np.ndarray) and value.shape == shape:
            print(name, key, value.dtype)
