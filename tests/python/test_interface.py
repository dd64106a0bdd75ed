"""What the package shows a user: only its own names, every function's arguments and results
named in its signature and docstring with the compiled module's defaults, and the period
map's palette as the batch tool's PNG has it."""

import inspect

import numpy as np
import pytest

import orbitscope
import orbitscope.distributed
from conftest import read_palette, read_period_map, run_batch

FUNCTIONS = [name for name in orbitscope.__all__ if callable(getattr(orbitscope, name))
             and not inspect.isclass(getattr(orbitscope, name))]


def test_the_namespace_holds_only_what_it_exports():
    # The submodule orbitscope.distributed is a name once imported, as every package's is.
    public = {name for name in vars(orbitscope) if not name.startswith("_")} - {"distributed"}
    assert public <= set(orbitscope.__all__), public - set(orbitscope.__all__)
    assert {name for name in dir(orbitscope) if not name.startswith("_")} == set(
        orbitscope.__all__)
    for internal in ("np", "hashlib", "SimpleNamespace", "box_texts", "warnings", "top_down"):
        assert not hasattr(orbitscope, internal), internal
    for name in orbitscope.__all__:
        assert getattr(orbitscope, name) is not None


def test_each_grid_analysis_has_its_dask_twin_with_the_same_arguments():
    grid = [name for name in FUNCTIONS if f"dask_{name}" in orbitscope.__all__]
    assert set(grid) == {"scan", "lyapunov", "multistability", "periods", "regimes"}
    for name in grid:
        single = inspect.signature(getattr(orbitscope, name)).parameters
        twin = inspect.signature(getattr(orbitscope, "dask_" + name)).parameters
        assert list(twin)[:2] == ["client", "tiles"]
        assert list(twin)[2:] == list(single)
        for argument in single:
            if argument != "threads":
                assert twin[argument].default == single[argument].default, (name, argument)


@pytest.mark.parametrize("name", FUNCTIONS)
def test_help_names_every_argument_and_what_comes_back(name):
    call = getattr(orbitscope, name)
    parameters = inspect.signature(call).parameters
    kinds = {parameter.kind for parameter in parameters.values()}
    assert not kinds & {inspect.Parameter.VAR_KEYWORD, inspect.Parameter.VAR_POSITIONAL}
    doc = inspect.getdoc(call)
    described = doc.split("Arguments:")[1].split("Returns")[0]
    for argument in parameters:
        assert f"\n  {argument} " in described, (name, argument)
    assert "Returns " in doc
    assert call.__name__ == name


@pytest.mark.parametrize("name", FUNCTIONS)
def test_defaults_are_the_compiled_modules(name):
    for argument, parameter in inspect.signature(getattr(orbitscope, name)).parameters.items():
        if parameter.default is inspect.Parameter.empty:
            continue  # a required argument, as a saddle's branch length
        if argument in orbitscope.DEFAULTS:
            assert parameter.default == orbitscope.DEFAULTS[argument], argument
        elif f"--{argument}-to" in orbitscope.BOX_DEFAULTS and parameter.default is not None \
                and isinstance(parameter.default, tuple):
            assert parameter.default == (orbitscope.BOX_DEFAULTS[f"--{argument}"],
                                         orbitscope.BOX_DEFAULTS[f"--{argument}-to"])
        elif f"--{argument}" in orbitscope.BOX_DEFAULTS and \
                parameter.default is not inspect.Parameter.empty:
            assert parameter.default == orbitscope.BOX_DEFAULTS[f"--{argument}"], argument


def test_the_defaults_compute_as_the_arguments_left_to_the_batch_tool():
    # The window's own plane at a coarse step: the defaults written out change no byte.
    given = orbitscope.periods(step="2", transient=orbitscope.DEFAULTS["transient"])
    assert given.sha256 == orbitscope.periods(step="2").sha256
    assert given.inputs == {"step": "2"}


def test_period_colours_are_the_maps_palette(tmp_path):
    image = tmp_path / "periods.png"
    run_batch("--step", "1", "--period-image", str(image))
    palette = read_palette(image)
    codes, _ = read_period_map(image)
    assert len(orbitscope.PERIOD_COLOURS) == 256
    for code, colour in enumerate(orbitscope.PERIOD_COLOURS):
        if colour is None:
            continue
        assert palette[code] == colour, code
    assert orbitscope.PERIOD_COLOURS[255] is None
    assert orbitscope.PERIOD_COLOURS[orbitscope.NO_PERIOD] != orbitscope.PERIOD_COLOURS[
        orbitscope.DIVERGES]
    assert set(np.unique(codes)) <= {code for code, colour in
                                     enumerate(orbitscope.PERIOD_COLOURS) if colour}


def test_an_unexpected_argument_is_a_type_error_naming_it():
    with pytest.raises(TypeError, match="colour"):
        orbitscope.lyapunov(colour=1)
    with pytest.raises(TypeError, match="lambda0"):
        orbitscope.basins(lambda1=(0, 1))
