#!/usr/bin/env python3
"""Reads exported results the way other programs do and compares them with what the test expects.

check_export.py SCHEMA [--expected FILE] [--json FILE] [--csv FILE] [--svg FILE]

Without --expected the JSON is only checked against the schema. EXPECTED is a JSON list, one entry per document: {"name", "description", "adapter",
"stripe_group", "rows": [{"bs", "write", "read"}]}, where a phase is null (not measured) or
{"bw_bytes", "bw_held"?, and with full figures "iops", "mean", "p50", "p99", "p999", "max"}.
The JSON is checked against the schema, the CSV read with the csv module, the SVG drawn by
rsvg-convert. Prints every mismatch; the exit status is 1 when there was one.
"""
import argparse
import csv
import io
import json
import struct
import subprocess
import sys
import tempfile

import jsonschema

FIGURES = {"mean": "lat_mean_ns", "p50": "lat_p50_ns", "p99": "lat_p99_ns", "p999": "lat_p99_9_ns",
           "max": "lat_max_ns"}
PERCENTILES = {"p50": "50.000000", "p99": "99.000000", "p999": "99.900000"}
problems = []


def expect(what, actual, wanted):
    if actual != wanted:
        problems.append(f"{what}: {actual!r}, expected {wanted!r}")


def check_json_phase(what, phase, wanted):
    if wanted is None:
        expect(what, phase, None)
        return
    if phase is None:
        problems.append(f"{what}: missing")
        return
    expect(what + ".bw_bytes", phase["bw_bytes"], wanted["bw_bytes"])
    expect(what + ".bw_held", phase.get("bw_held", False), wanted.get("bw_held", False))
    if "iops" not in wanted:
        expect(what + " figures", sorted(set(phase) - {"bw_bytes", "bw_held"}), [])
        return
    if abs(phase["iops"] - wanted["iops"]) > 0.05:
        problems.append(f"{what}.iops: {phase['iops']}, expected {wanted['iops']}")
    lat = phase["lat_ns"]
    expect(what + ".lat_ns.mean", lat["mean"], wanted["mean"])
    expect(what + ".lat_ns.max", lat["max"], wanted["max"])
    for key, name in PERCENTILES.items():
        expect(f"{what}.lat_ns.percentile[{name}]", lat["percentile"][name], wanted[key])


def check_json(path, schema, expected):
    with open(path, "rb") as f:
        data = json.loads(f.read().decode("utf-8"))
    try:
        jsonschema.validate(data, schema, cls=jsonschema.Draft202012Validator)
    except jsonschema.ValidationError as error:
        problems.append(f"{path}: not valid by the schema: {error.message} at {list(error.absolute_path)}")
        return
    if expected is None:
        return
    expect(path + " documents", len(data["documents"]), len(expected))
    for doc, wanted in zip(data["documents"], expected):
        for key in ("name", "description", "adapter", "stripe_group"):
            expect(f"{path} {key}", doc[key], wanted[key])
        expect(f"{path} sizes", [r["bs"] for r in doc["results"]], [r["bs"] for r in wanted["rows"]])
        for result, row in zip(doc["results"], wanted["rows"]):
            for phase in ("write", "read"):
                check_json_phase(f"{path} {row['bs']} {phase}", result.get(phase), row[phase])


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"\\": "\\", "r": "\r", "n": "\n", "t": "\t"}[text[i + 1]])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def check_csv(path, expected):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    lines = text.splitlines(keepends=True)
    comments = [line for line in lines if line.startswith("#")]
    settings = {}
    for line in comments:
        key, sep, value = line[2:].rstrip("\r\n").partition(": ")
        if not sep:
            problems.append(f"{path}: comment line without a setting: {line!r}")
        settings[key] = unescape(value)
    for key in ("name", "description", "adapter", "stripe_group"):
        expect(f"{path} # {key}", settings.get(key), expected[key])
    expect(path + " comments first", lines[:len(comments)], comments)
    rows = list(csv.DictReader(io.StringIO("".join(lines[len(comments):]), newline="")))
    expect(path + " sizes", [int(r["bs"]) for r in rows], [r["bs"] for r in expected["rows"]])
    for row, wanted in zip(rows, expected["rows"]):
        for phase in ("write", "read"):
            what = f"{path} {wanted['bs']} {phase}"
            want = wanted[phase] or {}
            expect(what + "_bw_bytes", row[phase + "_bw_bytes"], str(want["bw_bytes"]) if want else "")
            if "iops" in want:
                if abs(float(row[phase + "_iops"]) - want["iops"]) > 0.05:
                    problems.append(f"{what}_iops: {row[phase + '_iops']}, expected {want['iops']}")
            else:
                expect(what + "_iops", row[phase + "_iops"], "")
            for key, column in FIGURES.items():
                expect(f"{what}_{column}", row[phase + "_" + column], str(want[key]) if key in want else "")


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", data[16:24])


def check_svg(path):
    with tempfile.TemporaryDirectory() as folder:
        drawn = folder + "/drawn.png"
        result = subprocess.run(["rsvg-convert", "-o", drawn, path], capture_output=True, text=True)
        if result.returncode != 0:
            problems.append(f"{path}: rsvg-convert failed: {result.stderr.strip()}")
            return
        with open(drawn, "rb") as f:
            size = png_size(f.read())
        if not size or size[0] < 100 or size[1] < 100:
            problems.append(f"{path}: rsvg-convert drew {size}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("schema")
    parser.add_argument("--expected")
    parser.add_argument("--json")
    parser.add_argument("--csv")
    parser.add_argument("--svg")
    args = parser.parse_args()
    with open(args.schema, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    expected = None
    if args.expected:
        with open(args.expected, encoding="utf-8") as f:
            expected = json.load(f)
    if args.json:
        check_json(args.json, schema, expected)
    if args.csv:
        check_csv(args.csv, expected[0])
    if args.svg:
        check_svg(args.svg)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
