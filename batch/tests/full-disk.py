#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""eolica-batch writing to a file system of 1 MiB, which fills up.

Usage: full-disk.py EOLICA_BATCH MAKE_MIXED_INPUT

Mounts a tmpfs of 1 MiB (this needs root; without it, or without mounts,
the test is skipped with status 77) and runs the command, on one processor
and on every processor the test may use, on an input whose rows do not fit:
- standard output to a new file, or appended to a file already there: the
  run ends with status 1 and one message, and the file ends at a whole row,
  the rows a prefix of the whole run's;
- -o FILE, FILE absent or holding an older content: status 1, one message,
  FILE as it was (or absent), and no temporary file left."""
import os
import subprocess
import sys
import tempfile

command = sys.argv[1]
make_input = sys.argv[2]
SKIP = 77

work = tempfile.mkdtemp()
mount = os.path.join(work, "small")
os.mkdir(mount)
try:
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1M", "tmpfs", mount], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
except (OSError, subprocess.CalledProcessError) as e:
    print("skipped: no tmpfs of 1 MiB can be mounted here (%s)" %
          (e.stderr.decode(errors="replace").strip() if hasattr(e, "stderr") and e.stderr else e))
    os.rmdir(mount)
    os.rmdir(work)
    sys.exit(SKIP)

failures = []
try:
    source = os.path.join(work, "speeds.txt")
    with open(source, "wb") as f:
        subprocess.run([sys.executable, make_input, "4", "2"], check=True, stdout=f)
    full = subprocess.run([command, source], check=True, stdout=subprocess.PIPE).stdout
    assert len(full) > (2 << 20), "the rows would fit"
    processors = sorted(os.sched_getaffinity(0))
    placements = [("one processor", {processors[0]}), ("every processor", set(processors))]
    target = os.path.join(mount, "out.csv")
    no_space = os.strerror(28)  # ENOSPC

    def run(where, args, stdout):
        return subprocess.run([command, "--quiet"] + args, stdout=stdout, stderr=subprocess.PIPE,
                              preexec_fn=lambda: os.sched_setaffinity(0, where))

    def fail(what):
        failures.append(what)

    for where_name, where in placements:
        for old in [None, b"an older content\n"]:
            name = "%s, standard output %s" % (where_name, "appended" if old else "to a new file")
            if old:
                with open(target, "wb") as f:
                    f.write(old)
            with open(target, "ab") as out:
                result = run(where, [source], out)
            with open(target, "rb") as f:
                written = f.read()
            expected_message = ("eolica-batch: cannot write standard output: %s\n" % no_space).encode()
            if result.returncode != 1 or result.stderr != expected_message:
                fail("%s: status %d, %r" % (name, result.returncode, result.stderr))
            start = len(old) if old else 0
            rows = written[start:]
            if old and written[:start] != old:
                fail("%s: the older content changed" % name)
            if not rows.endswith(b"\n") or rows != full[:len(rows)]:
                fail("%s: %d bytes, not whole rows of the whole run: ends %r" % (name, len(rows), rows[-60:]))
            if len(rows) < (512 << 10):
                fail("%s: only %d bytes written, far from full" % (name, len(rows)))
            os.unlink(target)

            name = "%s, -o %s" % (where_name, "over an older file" if old else "a new file")
            if old:
                with open(target, "wb") as f:
                    f.write(old)
            result = run(where, ["-o", target, source], subprocess.DEVNULL)
            expected_message = ("eolica-batch: cannot write '%s': %s\n" % (target, no_space)).encode()
            if result.returncode != 1 or result.stderr != expected_message:
                fail("%s: status %d, %r" % (name, result.returncode, result.stderr))
            left = sorted(os.listdir(mount))
            if left != (["out.csv"] if old else []):
                fail("%s: the folder holds %s" % (name, left))
            if old:
                with open(target, "rb") as f:
                    if f.read() != old:
                        fail("%s: the older content changed" % name)
                os.unlink(target)
finally:
    subprocess.run(["umount", mount], check=False)
    os.rmdir(mount)
    for name in os.listdir(work):
        os.unlink(os.path.join(work, name))
    os.rmdir(work)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("a full file system of 1 MiB: whole rows on standard output, -o leaves the file as it was")
