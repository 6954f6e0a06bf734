// SPDX-License-Identifier: MIT
// The WebAssembly calculation under Node.js gives the same bytes as the
// native one, and as eolica-batch's expected output, for every line of the
// batch tests' varied speeds.
"use strict";

const assert = require("node:assert/strict");
const {execFileSync} = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const {before, describe, test} = require("node:test");
const {SITE} = require("./harness.js");
const {load} = require("../site/calculator.js");

const ROOT = path.resolve(__dirname, "../..");
// The calculation's loader, which the page holds inside it.
const LOADER = path.join(ROOT, "build-web/web/eolica.js");
const SPEEDS = path.join(ROOT, "batch/tests/data/varied.txt");
const EXPECTED_CSV = path.join(ROOT, "batch/tests/expected/varied.csv");

let calculator;
let lines;

before(async () => {
    calculator = await load(require(LOADER),
                            {wasmBinary: fs.readFileSync(path.join(SITE, "eolica.wasm"))});
    const text = fs.readFileSync(SPEEDS, "utf8");
    lines = text.split("\n");
    if (lines.at(-1) === "") lines.pop();
});

// The same form as raw-results.cpp writes.
function rawLine(result) {
    const quoted = (text) => (text === null ? "-" : `"${text}"`);
    return [result.outcome, quoted(result.power), quoted(result.day), quoted(result.year), quoted(result.warning),
            quoted(result.error)].join("\t");
}

// RFC 4180 rows: fields in double quotes may hold commas and doubled quotes.
function parseCsv(text) {
    const rows = [];
    let row = [];
    let field = "";
    let quoted = false;
    for (let i = 0; i < text.length; ++i) {
        const c = text[i];
        if (quoted) {
            if (c === '"' && text[i + 1] === '"') { field += '"'; ++i; }
            else if (c === '"') quoted = false;
            else field += c;
        } else if (c === '"') quoted = true;
        else if (c === ",") { row.push(field); field = ""; }
        else if (c === "\n") { row.push(field.replace(/\r$/, "")); rows.push(row); row = []; field = ""; }
        else field += c;
    }
    if (field !== "" || row.length > 0) { row.push(field); rows.push(row); }
    return rows;
}

describe("the WebAssembly calculation on the varied speeds", () => {
    test("gives byte for byte the native calculation's results", () => {
        const binary = path.join(ROOT, "build-web/raw-results");
        // The calculation's sources, as its build lists them.
        const library = fs.readFileSync(path.join(ROOT, "calc/CMakeLists.txt"), "utf8")
            .match(/set\(EOLICA_CALC_SOURCES[^)]*\)/)[0];
        const sources = library.match(/[\w/]+\.cpp/g);
        assert.ok(sources.includes("WindEnergy.cpp"), library);
        execFileSync("g++", ["-std=c++20", "-O2", "-I", path.join(ROOT, "calc/include"), "-I", path.join(ROOT, "calc"),
                             ...sources.map((name) => path.join(ROOT, "calc", name)),
                             path.join(__dirname, "raw-results.cpp"), "-o", binary]);
        const native = execFileSync(binary, [SPEEDS], {maxBuffer: 64 << 20});
        const ours = Buffer.from(lines.map((line) => rawLine(calculator.calculate(line)) + "\n").join(""), "utf8");
        assert.ok(native.length > 0);
        if (!ours.equals(native)) {
            const nativeLines = native.toString("utf8").split("\n");
            const oursLines = ours.toString("utf8").split("\n");
            const at = oursLines.findIndex((line, i) => line !== nativeLines[i]);
            assert.equal(oursLines[at], nativeLines[at], `first difference, speed ${JSON.stringify(lines[at])}`);
        }
    });

    test("gives the results of eolica-batch's expected output", () => {
        // The columns are found by name, and a scientific result's leading
        // blank, which the CSV may leave out, is not compared.
        const [header, ...rows] = parseCsv(fs.readFileSync(EXPECTED_CSV, "utf8"));
        const column = (name) => {
            const at = header.indexOf(name);
            assert.notEqual(at, -1, `column ${name} in ${header.join(",")}`);
            return at;
        };
        const speed = column("speed_kmh");
        const results = ["power_kw", "energy_day_kwh", "energy_year_kwh"].map(column);
        const status = column("status");
        assert.equal(rows.length, lines.length);
        const unblank = (text) => (text ?? "").replace(/^ /, "");
        rows.forEach((row, i) => {
            // A text that is no number and starts like a spreadsheet
            // formula is echoed after an apostrophe.
            const echo = row[speed].startsWith("'") && /^[=+\-@\t\r]/.test(lines[i]) ? row[speed].slice(1) : row[speed];
            assert.equal(echo, lines[i]);
            const result = calculator.calculate(lines[i]);
            const ours = [result.power, result.day, result.year].map(unblank);
            assert.deepEqual(ours, results.map((at) => unblank(row[at])), `speed ${JSON.stringify(lines[i])}`);
            // The page's outcome is the batch command's status word.
            assert.equal(result.outcome, row[status], `speed ${JSON.stringify(lines[i])}`);
        });
    });
});
