"""The module's region scan against the batch tool's period map, and its errors and stop."""

import os
import signal
import subprocess
import sys
import time

import numpy as np
import pytest

import orbitscope
from conftest import arguments_of, read_period_map, run_batch

# Boxes as the batch tool's options, a grid each equation scans through several verdicts.
SCANS = [
    ("test", {"step": "0,25"}),
    ("control1", {"a1": ("-4", "0"), "a2": ("0", "4"), "step": "0,02", "lambda0": "0,2",
                  "lambda1": "0,2"}),
    ("control2", {"a11": "0,5", "step": "0,2", "lambda0": "0,1", "lambda1": "0,3"}),
    ("control3", {"a22": "-0,5", "a1": ("-2", "1"), "a2": ("-2", "2"), "step": "0,05"}),
    # A grid whose limits are not multiples of the step: the sums' rounding decides the axes.
    ("control1", {"a1": ("-3,7", "-0,3"), "a2": ("0,1", "3,9"), "step": "0,03",
                  "lambda0": "0,2", "lambda1": "0,2"}),
]


@pytest.mark.parametrize("equation,boxes", SCANS)
def test_scan_is_the_batch_tools_period_map(tmp_path, equation, boxes):
    image = tmp_path / "map.png"
    run_batch(*arguments_of(equation, boxes), "--image", str(image))
    pixels, texts = read_period_map(image)
    scan = orbitscope.scan(equation=equation, threads=2, **boxes)
    assert scan.verdict.dtype == np.uint8
    assert np.array_equal(scan.verdict, pixels)
    assert scan.sha256 == texts["orbitscope raster-sha256"]
    # One thread gives the same cells.
    assert orbitscope.scan(equation=equation, threads=1, **boxes).sha256 == scan.sha256
    # The axes are the plotted values of the batch tool's CSV, its lowest row first.
    csv, _, _ = run_batch(*arguments_of(equation, boxes))
    cells = [line.split(",") for line in csv.splitlines()[1:]]
    xs = sorted({float(cell[0]) for cell in cells})
    ys = sorted({float(cell[1]) for cell in cells})
    assert list(scan.a1) == xs
    assert list(scan.a2) == ys[::-1]
    assert scan.verdict.shape == (len(ys), len(xs))


def test_numbers_are_taken_as_typed():
    texts = orbitscope.scan(a1=("-1", "1"), a2=("-1", "1"), step="0,1", lambda0="0,2")
    numbers = orbitscope.scan(a1=(-1, 1), a2=(-1.0, 1), step=0.1, lambda0=0.2)
    assert numbers.sha256 == texts.sha256
    assert np.array_equal(numbers.a1, texts.a1)


# An empty or reversed range gives a grid without cells, as the batch tool's CSV of a header
# alone: once returned silently, it is said.
@pytest.mark.parametrize("call", [orbitscope.scan, orbitscope.lyapunov, orbitscope.regimes])
@pytest.mark.parametrize("a1", [(1, 1), (1, -1)])
def test_an_empty_grid_has_no_cells_and_says_so(call, a1):
    with pytest.warns(RuntimeWarning, match="the grid is empty: 20 rows x 0 columns"):
        made = call(a1=a1, step=0.5)
    assert made.a1.size == 0 and made.a2.size == 20


# Inputs the batch tool refuses, and the exception each raises with the tool's message.
REFUSED = [
    ({"step": "x"}, orbitscope.ConvertError),
    ({"lambda0": "1,2,3"}, orbitscope.ConvertError),
    ({"step": "0"}, orbitscope.RunRefusedError),
    ({"step": "0,00001"}, orbitscope.RunRefusedError),
    ({"a1": ("1e400", "0")}, orbitscope.FloatingPointError),
    ({"a2": ("0", "четыре")}, orbitscope.ConvertError),
    ({"a11": "1e5000", "equation": "control2"}, orbitscope.ConvertError),
]


@pytest.mark.parametrize("boxes,error", REFUSED)
def test_run_errors_carry_the_batch_tools_messages(boxes, error):
    boxes = dict(boxes)
    equation = boxes.pop("equation", "test")
    _, stderr, status = run_batch(*arguments_of(equation, boxes), "--image", os.devnull,
                                  check=False)
    assert status == 1
    with pytest.raises(error) as raised:
        orbitscope.scan(equation=equation, **boxes)
    assert isinstance(raised.value, orbitscope.Error)
    assert "orbitscope-batch: " + str(raised.value) == stderr.strip()


@pytest.mark.parametrize("call,error", [
    (lambda: orbitscope.scan(step=None, colour=1), TypeError),
    (lambda: orbitscope.scan(a1=0.5), TypeError),
    (lambda: orbitscope.scan(a1=("0", "1", "2")), TypeError),
    (lambda: orbitscope.scan(step=True), TypeError),
    (lambda: orbitscope.scan(step=[0.5]), TypeError),
    (lambda: orbitscope.scan(equation="control4"), ValueError),
    (lambda: orbitscope.scan(equation=4), ValueError),
    (lambda: orbitscope.scan(threads=0), ValueError),
])
def test_misused_arguments_are_refused(call, error):
    with pytest.raises(error):
        call()


# A scan of 10^8 cells, far longer than any test waits: only a stop ends it. The child says how
# many threads it has before the scan; the module's own thread and the scan's two come beside
# them once the scan is under way.
SCAN_UNTIL_STOPPED = """
import os
import signal
import threading
import time

import orbitscope

def threads():
    return len(os.listdir("/proc/self/task"))

def interrupt_once_under_way(before):
    # Wakes from short sleeps, as it could not while the scan held the GIL.
    while threads() < before + 3:
        time.sleep(0.001)
    os.kill(os.getpid(), signal.SIGINT)

try:
    if {from_inside}:
        threading.Thread(target=interrupt_once_under_way, args=(threads() + 1,)).start()
    print(threads(), flush=True)
    orbitscope.scan(step="0,001", threads=2)
except KeyboardInterrupt:
    print("stopped", flush=True)
"""


def threads_of(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


@pytest.mark.parametrize("from_inside", [False, True], ids=["ctrl_c", "other_thread"])
def test_a_scan_lets_other_threads_run_and_is_stopped_by_ctrl_c(from_inside):
    script = SCAN_UNTIL_STOPPED.format(from_inside=from_inside)
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, text=True)
    try:
        before = int(child.stdout.readline())
        if not from_inside:
            while threads_of(child.pid) < before + 3 and child.poll() is None:
                time.sleep(0.001)
            child.send_signal(signal.SIGINT)
        output, _ = child.communicate(timeout=60)
    finally:
        child.kill()
    assert output == "stopped\n"
    assert child.returncode == 0
