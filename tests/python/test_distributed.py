"""The grid cut into tiles run on worker processes: joined, every array is the single run's."""

import numpy as np
import pytest

import orbitscope
from conftest import read_period_map, run_batch

pytest.importorskip("distributed")

# Control equation 1's square from 0,2 at step 0,01: 400 x 400 cells.
SQUARE = {"equation": "control1", "a1": ("-4", "0"), "a2": ("0", "4"), "step": "0,01",
          "lambda0": "0,2", "lambda1": "0,2"}


def test_the_tiled_square_is_the_batch_tools_map(client, tmp_path):
    image = tmp_path / "square.png"
    run_batch("--equation", "control1", "--a1", "-4", "--a1-to", "0", "--a2", "0", "--a2-to",
              "4", "--step", "0,01", "--lambda0", "0,2", "--lambda1", "0,2", "--image",
              str(image))
    pixels, texts = read_period_map(image)
    single = orbitscope.scan(**SQUARE)
    tiled = orbitscope.dask_scan(client, tiles=(4, 4), **SQUARE)
    assert single.sha256 == texts["orbitscope raster-sha256"]
    assert tiled.sha256 == single.sha256
    assert np.array_equal(tiled.verdict, pixels)
    assert tiled.verdict.tobytes() == single.verdict.tobytes()


# Tiles of one cell's width, uneven tiles, more tiles than rows, and a grid whose sums round.
@pytest.mark.parametrize("tiles", [(1, 1), (3, 7), (1, 40), (45, 2), (6, 6)])
def test_any_tiling_gives_the_single_scan(client, tiles):
    boxes = {"equation": "control3", "a22": "-0,5", "a1": ("-2", "1,9"), "a2": ("-2,1", "2"),
             "step": "0,1"}
    single = orbitscope.scan(**boxes)
    tiled = orbitscope.dask_scan(client, tiles=tiles, **boxes)
    assert tiled.sha256 == single.sha256
    assert np.array_equal(tiled.verdict, single.verdict)
    assert np.array_equal(tiled.a1, single.a1) and np.array_equal(tiled.a2, single.a2)


def test_tiled_analyses_are_the_single_ones(client):
    boxes = {"equation": "control1", "a1": ("-4", "0"), "a2": ("0", "4"), "step": "0,25",
             "lambda0": "0,2", "lambda1": "0,2"}
    single = orbitscope.lyapunov(transient=100, length=500, **boxes)
    tiled = orbitscope.dask_lyapunov(client, tiles=(3, 2), transient=100, length=500, **boxes)
    for name in ("lambda1", "lambda2"):
        assert np.array_equal(getattr(tiled, name), getattr(single, name), equal_nan=True)
    single = orbitscope.multistability(side=2, radius="0,1", transient=200, **boxes)
    tiled = orbitscope.dask_multistability(client, tiles=(2, 5), side=2, radius="0,1",
                                           transient=200, **boxes)
    assert np.array_equal(tiled.attractors, single.attractors)
    assert np.array_equal(tiled.a2, single.a2)


def test_a_refused_grid_is_refused_before_any_task(client):
    with pytest.raises(orbitscope.RunRefusedError):
        orbitscope.dask_scan(client, tiles=(2, 2), step="0,00001")
    with pytest.raises(ValueError):
        orbitscope.dask_scan(client, tiles=(0, 2))


# Tiles past the grid once became a task for each cell: 10^6 of them for a grid of 10^6 cells.
@pytest.mark.parametrize("tiles,refused", [
    ((10**6, 10**6), True),
    ((10**6, 1), False),
    ((101, 100), True),
])
def test_tiles_are_capped_at_the_grid_and_at_a_sane_count(client, tiles, refused):
    boxes = {"equation": "control3", "a22": "-0,5", "a1": ("-2", "1,9"), "a2": ("-2,1", "2"),
             "step": "0,1"}
    if refused:
        with pytest.raises(ValueError, match="^tiles: at most 10000 tasks"):
            orbitscope.dask_scan(client, tiles=tiles, step="0,005")
        return
    tiled = orbitscope.dask_scan(client, tiles=tiles, **boxes)
    assert tiled.sha256 == orbitscope.scan(**boxes).sha256


def test_tiled_periods_and_regimes_are_the_single_ones(client):
    boxes = {"equation": "control1", "a1": ("-1,2", "-0,8"), "a2": ("3,4", "4,1"),
             "step": "0,05", "lambda0": "0,2", "lambda1": "0,2"}
    single = orbitscope.periods(transient=300, budget=2000, **boxes)
    tiled = orbitscope.dask_periods(client, tiles=(3, 2), transient=300, budget=2000, **boxes)
    assert tiled.sha256 == single.sha256 and tiled.late == single.late
    assert np.array_equal(tiled.period, single.period)
    proved = orbitscope.periods(transient=300, budget=2000, certify=True, **boxes)
    tiled = orbitscope.dask_periods(client, tiles=(2, 3), transient=300, budget=2000,
                                    certify=True, **boxes)
    assert tiled.sha256 == single.sha256 and tiled.late == single.late
    assert np.array_equal(tiled.proved, proved.proved)
    assert (tiled.proof_sha256, tiled.periodic, tiled.proved_cells) == (
        proved.proof_sha256, proved.periodic, proved.proved_cells)
    assert proved.proved_cells > 0
    single = orbitscope.regimes(transient=200, length=1000, **boxes)
    tiled = orbitscope.dask_regimes(client, tiles=(2, 3), transient=200, length=1000, **boxes)
    assert tiled.sha256 == single.sha256
    assert np.array_equal(tiled.regime, single.regime)
    assert np.array_equal(tiled.rotation, single.rotation, equal_nan=True)
