#!/usr/bin/env python3
"""Reads exported results the way other programs do and compares them with what the test expects.

check_export.py SCHEMA [--expected FILE] [--json FILE] [--csv FILE] [--svg FILE]

Without --expected the JSON is only checked against the schema. EXPECTED is a JSON list, one entry per document: {"name", "description", "adapter",
"stripe_group", "rows": [{"bs", "write", "read"}]}, where a phase is null (not measured) or
{"bw_bytes", "bw_held"?, and with full figures "iops", "mean", "p50", "p99", "p999", "max"}.
The JSON is checked against the schema; the CSV read as a spreadsheet would (the csv module, every
line: the comments must stay in text cells, no cell may start a formula, the header must come
through) and as pandas reads it with comment="#"; the SVG drawn by rsvg-convert, its texts holding
the rows' sizes and its font families ending in a generic family. Prints every
mismatch; the exit status is 1 when there was one.
"""
import argparse
import csv
import io
import json
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree

import jsonschema
import pandas

FIGURES = {"mean": "lat_mean_ns", "p50": "lat_p50_ns", "p99": "lat_p99_ns", "p999": "lat_p99_9_ns",
           "max": "lat_max_ns"}
PERCENTILES = {"p50": "50.000000", "p99": "99.000000", "p999": "99.900000"}
PHASE_COLUMNS = ["bw_bytes", "iops", "lat_mean_ns", "lat_p50_ns", "lat_p99_ns", "lat_p99_9_ns", "lat_max_ns"]
HEADER = ["bs"] + [f"{phase}_{column}" for phase in ("write", "read") for column in PHASE_COLUMNS]
# A spreadsheet runs a cell that starts so as a formula.
FORMULA_STARTS = ("=", "+", "-", "@", "\t", "\r")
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


def comment_setting(path, line):
    """The key and the value of "# key: value", or of "# key:," and the value in a quoted cell."""
    cells = next(csv.reader([line.rstrip("\r\n")]))
    if len(cells) == 1:
        key, sep, value = cells[0][2:].partition(": ")
        if not sep:
            problems.append(f"{path}: comment line without a setting: {line!r}")
        return key, value
    if len(cells) != 2 or not cells[0].endswith(":"):
        problems.append(f"{path}: comment line of {len(cells)} cells: {line!r}")
        return None, None
    value = cells[1]
    if value[:1] == "'" and value[1:2] and value[1] in FORMULA_STARTS:
        value = value[1:]
    return cells[0][2:-1], value


def check_csv_as_spreadsheet(path, text, comments, expected_rows):
    rows = list(csv.reader(io.StringIO(text, newline="")))
    expect(path + " rows read", len(rows), len(comments) + 1 + expected_rows)
    expect(path + " comment cells", [row[0][:1] for row in rows[:len(comments)]], ["#"] * len(comments))
    expect(path + " header", rows[len(comments)] if len(rows) > len(comments) else None, HEADER)
    for number, row in enumerate(rows, 1):
        for cell in row:
            if cell.startswith(FORMULA_STARTS):
                problems.append(f"{path} row {number}: a formula cell {cell!r}")
    frame = pandas.read_csv(path, comment="#", dtype=str, keep_default_na=False)
    expect(path + " pandas columns", list(frame.columns), HEADER)
    expect(path + " pandas rows", len(frame), expected_rows)


def check_csv(path, expected):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    lines = text.splitlines(keepends=True)
    comments = [line for line in lines if line.startswith("#")]
    settings = {}
    for line in comments:
        key, value = comment_setting(path, line)
        settings[key] = unescape(value or "")
    for key in ("name", "description", "adapter", "stripe_group"):
        expect(f"{path} # {key}", settings.get(key), expected[key])
    expect(path + " comments first", lines[:len(comments)], comments)
    check_csv_as_spreadsheet(path, text, comments, len(expected["rows"]))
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


GENERIC_FAMILIES = {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"}
SVG = "{http://www.w3.org/2000/svg}"


def check_svg_texts(path, expected):
    """Every font-family list ends in a generic family; the rows' size labels are texts."""
    root = xml.etree.ElementTree.parse(path).getroot()
    for element in root.iter():
        families = element.get("font-family")
        if families is not None and families.split(",")[-1].strip() not in GENERIC_FAMILIES:
            problems.append(f"{path}: font-family without a generic family: {families!r}")
    texts = {"".join(element.itertext()) for element in root.iter(SVG + "text")}
    for row in (expected or {}).get("rows", []):
        label = f"{row['bs'] / 1024:.1f}"
        if label not in texts:
            problems.append(f"{path}: no text {label!r} for the row of {row['bs']} bytes")


def check_svg(path, expected):
    check_svg_texts(path, expected)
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
        check_svg(args.svg, expected[0] if expected else None)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
