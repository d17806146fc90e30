#!/usr/bin/env python3
"""Plants the faults of scripts/mutants.txt one at a time, rebuilds the tests of the layers each
fault names, runs them with ctest and reports each fault as killed or survived, with the score.

  scripts/mutation_run.py [--build build/release] [--list scripts/mutants.txt]
                          [--match TEXT] [--changed-since GIT-REF]

--match keeps the faults whose title or file contains TEXT; --changed-since keeps those in files
the branch changed since it left REF (the merge base of REF and HEAD against the work tree,
uncommitted edits included), so a change can be checked by what it touches. Each kill names the
tests that caught it.
The tests of the layers named must pass before any fault is planted. The source tree is
restored after every fault, also when the run is interrupted. A fault whose
text is no longer in its file is "stale" and a fault that does not compile is "no build"; neither
counts in the score.
"""
import argparse
import os
import pathlib
import re
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The machine may be shared: CMAKE_BUILD_PARALLEL_LEVEL, when set, caps the build's jobs, as it
# does for a plain "cmake --build"; ctest runs four tests at a time.
JOBS = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "").strip() or str(os.cpu_count() or 1)
CTEST_JOBS = "-j4"
TARGETS = {"views": ["test_views"], "cli": ["test_cli", "vantor-cli"]}


def parse(path):
    faults, cur, key = [], None, None
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("## "):
            cur = {"title": line[3:].strip(), "find": "", "repl": ""}
            faults.append(cur)
            key = None
        elif cur is None or (line.startswith("#") and key is None):
            continue
        elif m := re.match(r"(file|tests|find|repl): ?(.*)$", line):
            key = m.group(1)
            cur[key] = m.group(2)
        elif key in ("find", "repl") and line.strip():
            cur[key] += "\n" + line  # a text of several lines
        else:
            key = None
    for f in faults:
        f["tests"] = f.get("tests", "").split()
        if not f.get("file") or not f["tests"] or not f["find"]:
            sys.exit(f"incomplete entry: {f['title']}")
    return faults


def run(cmd, **kw):
    return subprocess.run(cmd, cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build/release")
    ap.add_argument("--list", default=str(ROOT / "scripts" / "mutants.txt"))
    ap.add_argument("--match", default="")
    ap.add_argument("--changed-since", default="")
    args = ap.parse_args()
    faults = parse(pathlib.Path(args.list))
    if args.match:
        faults = [f for f in faults if args.match in f["title"] or args.match in f["file"]]
    if args.changed_since:
        # From where this branch left REF, so that what REF did since is not counted as ours;
        # against the work tree, so that edits not yet committed count too.
        base = run(["git", "merge-base", args.changed_since, "HEAD"])
        if base.returncode != 0:
            sys.exit(f"--changed-since: no common commit with {args.changed_since!r}:\n{base.stdout}")
        diff = run(["git", "diff", "--name-only", base.stdout.strip()])
        if diff.returncode != 0:
            sys.exit(f"--changed-since: git diff failed:\n{diff.stdout}")
        changed = set(diff.stdout.split())
        faults = [f for f in faults if f["file"] in changed]
    if not faults:
        print("no fault of the list is in the files chosen")
        return 0
    started = time.time()
    # The tests must pass on the sources as they are, or every fault would count as caught.
    layers = sorted({layer for f in faults for layer in f["tests"]})
    targets = sorted({t for layer in layers for t in TARGETS.get(layer, [f"test_{layer}"])})
    all_targets = targets
    if layers:
        built = run(["cmake", "--build", args.build, "-j", JOBS, "--target", *targets])
        tested = run(["ctest", "--test-dir", args.build, CTEST_JOBS, "--timeout", "900",
                      "-R", "^(" + "|".join(map(re.escape, layers)) + ")($|\\.)"]) if built.returncode == 0 else built
        if tested.returncode != 0:
            sys.exit("the tests fail before any fault is planted:\n" + tested.stdout[-3000:])
    results = []
    for n, f in enumerate(faults, 1):
        path = ROOT / f["file"]
        original = path.read_text(encoding="utf-8") if path.exists() else ""
        if original.count(f["find"]) != 1:
            results.append(("stale", f))
            print(f"[{n}/{len(faults)}] stale     {f['title']}", flush=True)
            continue
        targets = [t for layer in f["tests"] for t in TARGETS.get(layer, [f"test_{layer}"])]
        layers = "|".join(re.escape(layer) for layer in f["tests"])
        try:
            path.write_text(original.replace(f["find"], f["repl"]), encoding="utf-8")
            built = run(["cmake", "--build", args.build, "-j", JOBS, "--target", *targets])
            if built.returncode != 0:
                verdict = "no build"
            else:
                tested = run(["ctest", "--test-dir", args.build, CTEST_JOBS, "--timeout", "900",
                              "-R", f"^({layers})($|\\.)"])
                if "No tests were found" in tested.stdout:
                    sys.exit(f"no tests match the layers {f['tests']}")
                verdict = "killed" if tested.returncode != 0 else "SURVIVED"
                if verdict == "killed":
                    # Name the tests that caught it, so a kill by a flaky or unrelated test shows.
                    failed = re.findall(r"^\s*\d+ - (\S+) \(", tested.stdout.split("tests FAILED:")[-1], re.M)
                    caught = f"  <- {failed[0]}" + (f" (+{len(failed) - 1})" if len(failed) > 1 else "") if failed else ""
        finally:
            path.write_text(original, encoding="utf-8")
        results.append((verdict, f))
        print(f"[{n}/{len(faults)}] {verdict:9} {f['title']}{caught if verdict == 'killed' else ''}", flush=True)
    # Leave the binaries built from the restored sources.
    if all_targets:
        run(["cmake", "--build", args.build, "-j", JOBS, "--target", *all_targets])
    counted = [v for v, _ in results if v in ("killed", "SURVIVED")]
    killed = counted.count("killed")
    print()
    for verdict, f in results:
        if verdict != "killed":
            print(f"{verdict:9} {f['file']}: {f['title']}")
    score = 100.0 * killed / len(counted) if counted else 0.0
    print(f"\n{killed} of {len(counted)} faults killed ({score:.0f}%), "
          f"{sum(v == 'stale' for v, _ in results)} stale, {sum(v == 'no build' for v, _ in results)} no build, "
          f"in {time.time() - started:.0f} s")
    return 0 if killed == len(counted) else 1


if __name__ == "__main__":
    sys.exit(main())
