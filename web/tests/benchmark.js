// SPDX-License-Identifier: MIT
// Size and speed of the site (a benchmark, run by `bash tools/web --bench`;
// the figures go to docs/performance.md):
//   - the whole site, each file gzip-compressed at level 9;
//   - from navigation to a page that answers a press, in headless Chromium
//     from a local server: first visits, each with a fresh profile, and
//     later visits served by the site's service worker; for the first
//     visits also to the page's first paint, and to the later of the two,
//     when a press on the drawn button is answered. Three floors are
//     visited in turns with the site: an empty page (ready as soon as it
//     runs its one script), a page of one line of text (its first paint),
//     and the site's page without its scripts and module (drawing the form
//     alone);
//   - the start-up as a ratio, which the machine's load affects far less
//     than the times themselves: the site ready and painted over the first
//     paint of the form without scripts, medians of the same run (the
//     goal: at most 1.15);
//   - one press of "calcola": the click handler's run, from the speed in
//     Edit1 to the three results written, timed over many presses.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const {SITE, serveSite, launchBrowser} = require("./harness.js");

const VISITS = 15;
// The "ready" mark of the floor pages below.
const MARK = '<script>performance.mark("eolica-ready")</script>';
const PRESSES = 2000;
const START_UP_GOAL = 1.15;

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const range = (values) => `median ${median(values).toFixed(1)}, min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)}`;

function siteSize() {
    const files = fs.readdirSync(SITE).filter((name) => fs.statSync(path.join(SITE, name)).isFile()).sort();
    let raw = 0;
    let gzip = 0;
    console.log("file                   bytes   gzip -9");
    for (const name of files) {
        const data = fs.readFileSync(path.join(SITE, name));
        const packed = zlib.gzipSync(data, {level: 9}).length;
        raw += data.length;
        gzip += packed;
        console.log(`${name.padEnd(20)} ${String(data.length).padStart(7)} ${String(packed).padStart(9)}`);
    }
    console.log(`${"whole site".padEnd(20)} ${String(raw).padStart(7)} ${String(gzip).padStart(9)}` +
                ` (${(gzip / 1024).toFixed(1)} KiB gzip)`);
}

// Milliseconds from the start of the navigation to the calculation ready
// behind the button (the page's "eolica-ready" mark).
async function readyAfter(page, url) {
    await page.goto(url);
    await page.waitForFunction(() => performance.getEntriesByName("eolica-ready").length > 0);
    return page.evaluate(() => performance.getEntriesByName("eolica-ready")[0].startTime);
}

// The same, with the processor time the page's main thread and its
// renderer process spent by then (Chromium's own counters, in ms): these
// hardly depend on what else the machine is doing.
async function readyWithCpu(page, url) {
    const session = await page.context().newCDPSession(page);
    await session.send("Performance.enable", {timeDomain: "threadTicks"});
    const ready = await readyAfter(page, url);
    const {metrics} = await session.send("Performance.getMetrics");
    const metric = (name) => metrics.find((entry) => entry.name === name)?.value * 1000;
    return {ready, thread: metric("ThreadTime"), process: metric("ProcessTime"), tasks: metric("TaskDuration")};
}

// The time of the page's first paint, waited for (ms from the start of the
// navigation).
async function firstPaint(page) {
    await page.waitForFunction(() => performance.getEntriesByName("first-paint").length > 0);
    return page.evaluate(() => performance.getEntriesByName("first-paint")[0].startTime);
}

// First and later visits to each site, taken in turns so that every site
// meets the same load of the machine: sites is [{label, server, painted}],
// painted saying whether its first paint is measured too.
async function visits(sites) {
    const figures = sites.map(() => ({first: [], later: [], painted: [], answers: [], thread: [], process: [], tasks: []}));
    for (let i = 0; i < VISITS; ++i) {
        for (const [at, site] of sites.entries()) {
            const figure = figures[at];
            const browser = await launchBrowser();
            try {
                const page = await browser.context.newPage();
                const visit = await readyWithCpu(page, site.server.origin + "/");
                figure.first.push(visit.ready);
                figure.thread.push(visit.thread);
                figure.process.push(visit.process);
                figure.tasks.push(visit.tasks);
                if (site.painted) {
                    const painted = await firstPaint(page);
                    figure.painted.push(painted);
                    figure.answers.push(Math.max(painted, visit.ready));
                }
                await page.evaluate(() => navigator.serviceWorker?.getRegistration().then((r) => r && navigator.serviceWorker.ready));
                await page.close();
                const again = await browser.context.newPage();
                figure.later.push(await readyAfter(again, site.server.origin + "/"));
            } finally {
                await browser.close();
            }
        }
    }
    for (const [at, {label}] of sites.entries()) {
        const figure = figures[at];
        console.log(`${label}: navigation to ready, first visit (ms): ${range(figure.first)} over ${VISITS} fresh profiles`);
        if (figure.painted.length) {
            console.log(`${label}: navigation to first paint, first visit (ms): ${range(figure.painted)}`);
            console.log(`${label}: navigation to ready and painted, first visit (ms): ${range(figure.answers)}`);
        }
        console.log(`${label}: navigation to ready, later visit (ms): ${range(figure.later)}`);
        console.log(`${label}: first visit, main thread's processor time by ready (ms): ${range(figure.thread)}`);
        console.log(`${label}: first visit, main thread's task time by ready (ms): ${range(figure.tasks)}`);
        console.log(`${label}: first visit, renderer's processor time by ready (ms): ${range(figure.process)}`);
    }
    return figures;
}

async function presses(server) {
    const browser = await launchBrowser();
    try {
        const page = await browser.context.newPage();
        await readyAfter(page, server.origin + "/");
        for (const speed of ["36", "123.456", "1e-39", "4.5e12"]) {
            const perPress = await page.evaluate(([text, count]) => {
                const edit1 = document.getElementById("Edit1");
                const button1 = document.getElementById("Button1");
                edit1.value = text;
                const rounds = [];
                for (let round = 0; round < 7; ++round) {
                    const start = performance.now();
                    for (let i = 0; i < count; ++i) button1.click();
                    rounds.push((performance.now() - start) / count);
                }
                if (document.querySelector("dialog[open]")) throw new Error("a box opened");
                return rounds;
            }, [speed, PRESSES]);
            const written = await page.evaluate(() => document.getElementById("Edit4").value);
            console.log(`one press, ${JSON.stringify(speed).padEnd(10)} -> ${written.padEnd(22)} (µs): ` +
                        range(perPress.map((ms) => ms * 1000)));
        }
    } finally {
        await browser.close();
    }
}

(async () => {
    console.log(`Chromium: ${process.env.EOLICA_CHROMIUM || "/usr/bin/chromium"}, site: ${SITE}`);
    siteSize();
    // The floors, each ready as soon as it runs its one script at the end:
    // an empty page, which no page goes below; a page of one line of text,
    // whose first paint no drawn page goes below; the site's page without
    // its scripts and its module, the cost of drawing the form itself (and
    // without its policy, which would refuse the floor's own script).
    const floors = [
        ["empty page", '<!DOCTYPE html><title>empty</title>' + MARK, false],
        ["one line of text", '<!DOCTYPE html><title>text</title><p>calcolo energia eolica</p>' + MARK, true],
        ["form without scripts",
         fs.readFileSync(path.join(SITE, "index.html"), "utf8").replace(/<script[^>]*>[^]*?<\/script>\n?/g, "")
             .replace(/<meta http-equiv="Content-Security-Policy"[^>]*>\n?/, "")
             .replace("</body>", MARK + "\n</body>"), true],
    ];
    const roots = [];
    const sites = [];
    const server = await serveSite();
    try {
        for (const [label, page, painted] of floors) {
            const root = fs.mkdtempSync(path.join(os.tmpdir(), "eolica-floor-"));
            roots.push(root);
            fs.writeFileSync(path.join(root, "index.html"), page);
            sites.push({label, server: await serveSite(root), painted});
        }
        const figures = await visits([...sites, {label: "eolica", server, painted: true}]);
        const form = median(figures[sites.findIndex((site) => site.label === "form without scripts")].painted);
        const site = median(figures[sites.length].answers);
        const ratio = site / form;
        console.log(`start-up ratio: eolica ready and painted ${site.toFixed(1)} ms / form without scripts painted ` +
                    `${form.toFixed(1)} ms = ${ratio.toFixed(2)} (goal at most ${START_UP_GOAL}: ` +
                    `${ratio <= START_UP_GOAL ? "met" : "not met"})`);
        await presses(server);
    } finally {
        await server.close();
        for (const site of sites) await site.server.close();
        for (const root of roots) fs.rmSync(root, {recursive: true, force: true});
    }
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
