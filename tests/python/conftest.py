"""What the module's tests share: the batch tool to compare with, its period maps read back,
and a cluster of worker processes on this machine."""

import os
import struct
import subprocess
import zlib

import numpy as np
import pytest

BATCH = os.environ["ORBITSCOPE_BATCH"]


def run_batch(*arguments, check=True):
    """The batch tool's run: its standard output, standard error and exit status."""
    done = subprocess.run([BATCH, *arguments], capture_output=True, text=True, timeout=300)
    if check and done.returncode != 0:
        raise AssertionError(f"orbitscope-batch {' '.join(arguments)}: {done.stderr}")
    return done.stdout, done.stderr, done.returncode


def read_period_map(path):
    """A period map's palette indices, row by row from the top, and its text chunks."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, compressed, texts = 8, b"", {}
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 3)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"tEXt":
            keyword, text = body.split(b"\0", 1)
            texts[keyword.decode()] = text.decode("latin-1")
        elif kind == b"iTXt":
            keyword, rest = body.split(b"\0", 1)
            text = rest[2:].split(b"\0", 2)[2]
            texts[keyword.decode()] = (zlib.decompress(text) if rest[0] else text).decode()
    rows = np.frombuffer(zlib.decompress(compressed), np.uint8).reshape(height, width + 1)
    # The writer leaves palette rows unfiltered.
    assert (rows[:, 0] == 0).all()
    return rows[:, 1:].copy(), texts


@pytest.fixture(scope="session")
def client():
    """A client of four worker processes of a thread each, as a real cluster's workers."""
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as connected:
            yield connected


def read_palette(path):
    """A period map's palette, "#RRGGBB" by index."""
    data = open(path, "rb").read()
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"PLTE":
            body = data[at + 8:at + 8 + length]
            return ["#%02X%02X%02X" % tuple(body[k:k + 3]) for k in range(0, length, 3)]
        at += 12 + length
    raise AssertionError(f"{path}: no palette")


def arguments_of(equation, boxes):
    """The batch tool's options for the module's keyword arguments: (from, to) pairs as
    --name and --name-to."""
    arguments = ["--equation", equation]
    for name, value in boxes.items():
        if isinstance(value, tuple):
            arguments += [f"--{name}", value[0], f"--{name}-to", value[1]]
        else:
            arguments += [f"--{name}", value]
    return arguments
