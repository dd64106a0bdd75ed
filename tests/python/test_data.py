"""The batch tool's --data file opened by numpy.load: the same arrays as the module's."""

import hashlib

import numpy as np

import orbitscope
from orbitscope import _core
from conftest import run_batch

PLANE = {"equation": "control1", "a1": ("-1,2", "-0,9"), "a2": ("3,4", "4,1"), "step": "0,05",
         "lambda0": "0,2", "lambda1": "0,2"}
PLANE_OPTIONS = ["--equation", "control1", "--a1", "-1,2", "--a1-to", "-0,9", "--a2", "3,4",
                 "--a2-to", "4,1", "--step", "0,05", "--lambda0", "0,2", "--lambda1", "0,2"]
COUNTS = ["--transient", "300", "--length", "2000", "--max-period", "12"]


def test_a_data_file_holds_the_modules_maps(tmp_path):
    path = tmp_path / "maps.npz"
    run_batch(*PLANE_OPTIONS, *COUNTS, "--cycles", "--regime", "--lyapunov",
              "--multistability", "2", "--certify", "--data", str(path))
    data = np.load(path, allow_pickle=False)
    scan = orbitscope.scan(**PLANE)
    made = [scan, orbitscope.periods(transient=300, max_period=12, certify=True, **PLANE),
            orbitscope.regimes(transient=300, length=2000, max_period=12, **PLANE),
            orbitscope.lyapunov(transient=300, length=2000, **PLANE),
            orbitscope.multistability(side=2, transient=300, **PLANE)]
    # Each map's array as the function returning it has it, named by the map's row.
    expected = {"a1": scan.a1, "a2": scan.a2}
    for row in _core.PLANE_MAPS:
        faces = [getattr(grid, row["name"]) for grid in made if hasattr(grid, row["name"])]
        assert len(faces) == 1, row["name"]
        expected[row["name"]] = faces[0]
    for name, array in expected.items():
        assert data[name].dtype == np.asarray(array).dtype, name
        assert np.array_equal(data[name], array, equal_nan=True), name
    sums = dict(data["sha256"])
    assert set(sums) == set(expected)
    for name in expected:
        assert hashlib.sha256(data[name].tobytes()).hexdigest() == sums[name]
    provenance = dict(data["provenance"])
    assert provenance["orbitscope equation"] == "control1"
    assert provenance["orbitscope raster-sha256"] == scan.sha256
    assert provenance["orbitscope multistability"] == "2"
