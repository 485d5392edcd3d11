"""What the tests of the built program's commands share: a run with no display, in a folder that
is also its home, and cases that each get a temporary folder of their own."""
import os
import subprocess
import tempfile


def run(program, args, cwd):
    """The program run in `cwd`, its home and data folder there: exit status, stdout, stderr."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(HOME=cwd, XDG_DATA_HOME=os.path.join(cwd, "data"), LC_ALL="C.UTF-8")
    result = subprocess.run([program] + args, cwd=cwd, env=env, capture_output=True, timeout=60)
    return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8")


def run_cases(cases):
    """Runs each (name, body) on a temporary folder, says how each went; the count that failed."""
    failures = 0
    for name, body in cases:
        with tempfile.TemporaryDirectory() as folder:
            try:
                body(folder)
                print(f"ok   {name}")
            except AssertionError as error:
                failures += 1
                print(f"FAIL {name}: {error}")
    return failures
