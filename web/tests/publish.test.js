// SPDX-License-Identifier: MIT
// The site as published on a server that gives ETag and Last-Modified and
// no Cache-Control, visited with a profile that outlives the browser: the
// offline copy's requests, the version the page and its worker carry, and
// what a user sees after a new version is put on the server and the browser
// is started again.
"use strict";

const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {after, describe, test} = require("node:test");
const {SITE, projectVersion, serveSite, launchBrowser, whenReady} = require("./harness.js");

const OLD_SITE = process.env.EOLICA_OLD_SITE;
const VERSION = projectVersion();
const RESULTS_36 = ["0.50", "12.00", "4380.00"];
const DAY_MS = 24 * 3600 * 1000;

const folders = [];
after(() => {
    for (const folder of folders) fs.rmSync(folder, {recursive: true, force: true});
});
function folder(prefix) {
    const made = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
    folders.push(made);
    return made;
}

// Puts the site `from` on the server's folder `to`, as a publication does:
// every file replaced, dated `date`.
function publish(from, to, date) {
    fs.rmSync(to, {recursive: true, force: true});
    fs.cpSync(from, to, {recursive: true});
    for (const name of fs.readdirSync(to)) fs.utimesSync(path.join(to, name), date, date);
}

// The built site one patch version up, as its own build would be: the
// version in the page, the manifest and the worker, and another build mark
// in the page and the worker (the inline scripts, and so the policy's
// hashes, stay as they are). Every file keeps its size.
function patchUp(site) {
    const [major, minor, patch] = VERSION.split(".").map(Number);
    const next = `${major}.${minor}.${patch + 1}`;
    assert.equal(next.length, VERSION.length, "the next version's length");
    const made = folder("eolica-next-");
    fs.cpSync(site, made, {recursive: true});
    const read = (name) => fs.readFileSync(path.join(made, name), "utf8");
    const page = read("index.html");
    const mark = /<meta name="build" content="([0-9a-f]+)">/.exec(page)[1];
    const nextMark = crypto.createHash("sha256").update(mark + next).digest("hex").slice(0, mark.length);
    const replace = (text, pairs) => pairs.reduce((done, [from, to]) => {
        assert.ok(done.includes(from), `no ${from}`);
        return done.replaceAll(from, to);
    }, text);
    const oldManifest = read("manifest.webmanifest");
    const manifest = replace(oldManifest, [[`"version": "${VERSION}"`, `"version": "${next}"`]]);
    const sha256 = (text) => crypto.createHash("sha256").update(text).digest("hex");
    fs.writeFileSync(path.join(made, "manifest.webmanifest"), manifest);
    fs.writeFileSync(path.join(made, "index.html"), replace(page, [
        [`<meta name="version" content="${VERSION}">`, `<meta name="version" content="${next}">`],
        [`<meta name="build" content="${mark}">`, `<meta name="build" content="${nextMark}">`]]));
    fs.writeFileSync(path.join(made, "sw.js"), replace(read("sw.js"), [
        [`const VERSION = "${VERSION}";`, `const VERSION = "${next}";`],
        [`const BUILD = "${mark}";`, `const BUILD = "${nextMark}";`],
        [sha256(oldManifest), sha256(manifest)]]));
    for (const name of fs.readdirSync(site)) {
        assert.equal(fs.statSync(path.join(made, name)).size, fs.statSync(path.join(site, name)).size, name);
    }
    return {site: made, version: next, mark: nextMark};
}

// What a visit shows: the version the page says, the build mark, the
// results of a press of 36, and the site's worker: its caches and whether
// it answers the page.
async function press36(visit) {
    await visit.fill("#Edit1", "36");
    await visit.click("#Button1");
    return visit.evaluate(async () => ({
        version: document.querySelector("meta[name=version]")?.content ?? null,
        build: document.querySelector("meta[name=build]")?.content ?? null,
        results: ["Edit2", "Edit3", "Edit4"].map((id) => document.getElementById(id).value),
        controlled: navigator.serviceWorker.controller !== null,
    }));
}

// A visit in a new tab: resolves to the tab once it answers presses.
async function visit(browser, origin) {
    const tab = await browser.context.newPage();
    tab.on("pageerror", (error) => assert.fail(`error on the page: ${error.message}`));
    await tab.goto(origin + "/");
    await whenReady(tab, 15000);
    return tab;
}

// Resolves once the site's worker is active, answers `tab`, and has its
// copy of every file of the site in one cache named `cache`.
const FILES = ["./", "index.html", "eolica.wasm", "manifest.webmanifest", "icon.svg", "icon-32.png", "icon-48.png",
               "icon-192.png", "icon-512.png", "icon-maskable.png"];
async function whenKept(tab, cache) {
    for (const deadline = Date.now() + 15000; ;) {
        const kept = await tab.evaluate(async ([name, files]) => {
            const registration = await navigator.serviceWorker.getRegistration();
            if (registration?.active?.state !== "activated" || navigator.serviceWorker.controller === null) return false;
            const names = await caches.keys();
            if (names.length !== 1 || !names[0].startsWith(name)) return false;
            const copy = await caches.open(names[0]);
            return (await Promise.all(files.map((file) => copy.match(file)))).every((found) => found);
        }, [cache, FILES]);
        if (kept) return;
        assert.ok(Date.now() < deadline, `the site's worker did not become active with its copy in ${cache}`);
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
}

// Resolves once the site's worker, of whatever version, answers `tab` and
// has made its copy.
async function whenActive(tab) {
    for (const deadline = Date.now() + 15000; ;) {
        const active = await tab.evaluate(async () => (await navigator.serviceWorker.getRegistration())?.active?.state === "activated" &&
                                                       navigator.serviceWorker.controller !== null && (await caches.keys()).length > 0);
        if (active) return;
        assert.ok(Date.now() < deadline, "the site's worker did not become active");
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
}

describe("the site's offline copy and version", () => {
    test("the first visit's copy asks the server for each file once, and the module not at all", async (t) => {
        const site = folder("eolica-site-");
        publish(SITE, site, new Date(Date.now() - DAY_MS));
        const server = await serveSite(site, {validators: true});
        const browser = await launchBrowser();
        try {
            const tab = await visit(browser, server.origin);
            const build = await tab.evaluate(() => document.querySelector("meta[name=build]").content);
            await whenKept(tab, `eolica-${VERSION}-${build}`);
            const names = server.answers.map((answer) => answer.name);
            const bytes = server.answers.reduce((sum, answer) => sum + answer.bytes, 0);
            t.diagnostic(`first visit and offline copy: ${names.length} requests, ${bytes} bytes: ${names.join(" ")}`);
            const twice = names.filter((name, at) => names.indexOf(name) !== at);
            assert.deepEqual(twice, [], "asked more than once");
            assert.ok(!names.includes("/eolica.wasm") && !names.includes("/index.html"), names.join(" "));
            // The module kept from the page is the site's eolica.wasm.
            const module = await tab.evaluate(async () => [...new Uint8Array(await (await caches.match("eolica.wasm")).arrayBuffer())]);
            assert.ok(Buffer.from(module).equals(fs.readFileSync(path.join(SITE, "eolica.wasm"))), "the kept eolica.wasm");
            await server.close();
            await tab.reload();
            await whenReady(tab, 15000);
            assert.deepEqual(await press36(tab), {version: VERSION, build, results: RESULTS_36, controlled: true});
        } finally {
            await browser.close();
            await server.close();
        }
    });

    test("the page, the manifest and the worker's cache carry the version of CMakeLists.txt", async () => {
        const page = fs.readFileSync(path.join(SITE, "index.html"), "utf8");
        const manifest = JSON.parse(fs.readFileSync(path.join(SITE, "manifest.webmanifest"), "utf8"));
        const worker = fs.readFileSync(path.join(SITE, "sw.js"), "utf8");
        const build = /<meta name="build" content="([0-9a-f]{16})">/.exec(page)?.[1];
        assert.ok(build, "the page has no build mark");
        assert.deepEqual({
            page: /<meta name="version" content="([^"]*)">/.exec(page)?.[1],
            manifest: manifest.version,
            worker: /const VERSION = "([^"]*)";/.exec(worker)?.[1],
            workerBuild: /const BUILD = "([^"]*)";/.exec(worker)?.[1],
        }, {page: VERSION, manifest: VERSION, worker: VERSION, workerBuild: build});
        // The name the worker gives its cache, from a browser that ran it.
        const server = await serveSite();
        const browser = await launchBrowser();
        try {
            const tab = await visit(browser, server.origin);
            await whenKept(tab, "eolica-");
            assert.deepEqual(await tab.evaluate(() => caches.keys()), [`eolica-${VERSION}-${build}`]);
        } finally {
            await browser.close();
            await server.close();
        }
    });
});

// One user's browser: a profile kept between its sessions, a server on one
// origin whose folder each publication replaces.
async function upgrade(first, then, {sameDates, visits}) {
    const profile = folder("eolica-profile-");
    const site = folder("eolica-published-");
    const date = new Date(Date.now() - DAY_MS);
    publish(first, site, date);
    const server = await serveSite(site, {validators: true});
    try {
        let browser = await launchBrowser({}, profile);
        try {
            const tab = await visit(browser, server.origin);
            await whenActive(tab);
            // Its page asked again, as a user visits it again on the same day.
            await tab.reload();
            await whenReady(tab, 15000);
        } finally {
            await browser.context.close();
        }
        // The new version, dated in the past (a copy keeps its files' dates),
        // or with the very dates and sizes of the one it replaces.
        publish(then.site, site, sameDates ? date : new Date(date.getTime() + 3600 * 1000));
        browser = await launchBrowser({}, profile);
        try {
            const seen = [];
            for (let at = 0; at < visits; ++at) {
                const tab = await visit(browser, server.origin);
                seen.push(await press36(tab));
                await tab.close();
            }
            const tab = await visit(browser, server.origin);
            await whenKept(tab, `eolica-${then.version}-${then.mark}`);
            await server.close();
            await tab.reload();
            await whenReady(tab, 15000);
            seen.push(await press36(tab));
            return seen;
        } finally {
            await browser.context.close();
        }
    } finally {
        await server.close();
    }
}

describe("a new version after the browser is started again", () => {
    const shown = (version, build) => ({version, build, results: RESULTS_36, controlled: true});
    for (const sameDates of [false, true]) {
        const how = sameDates ? "with the same sizes and dates" : "dated in the past";
        test(`one patch version up, ${how}, shows at the first visit and offline after it`, async () => {
            const next = patchUp(SITE);
            const seen = await upgrade(SITE, next, {sameDates, visits: 1});
            assert.deepEqual(seen, [shown(next.version, next.mark), shown(next.version, next.mark)]);
        });
    }

    test("over the site of commit 79b9e7c, whose worker browsers have, shows by the second visit", {skip: !OLD_SITE && "EOLICA_OLD_SITE is not set (tools/web --test sets it)"}, async (t) => {
        const build = /<meta name="build" content="([0-9a-f]+)">/.exec(fs.readFileSync(path.join(SITE, "index.html"), "utf8"))[1];
        const seen = await upgrade(OLD_SITE, {site: SITE, version: VERSION, mark: build}, {sameDates: false, visits: 2});
        t.diagnostic(`the first visit after the restart showed ${seen[0].version === null ? "79b9e7c's page" : seen[0].version}`);
        assert.deepEqual(seen.slice(1), [shown(VERSION, build), shown(VERSION, build)]);
        assert.deepEqual(seen[0].results, RESULTS_36);
    });
});
