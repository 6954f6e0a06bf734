// SPDX-License-Identifier: MIT
// The site as an installed, offline and updated thing, in Chromium: its
// service worker with a file missing and after a new version is put on the
// server, and the icons its manifest offers.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {after, before, describe, test} = require("node:test");
const {SITE, projectVersion, serveSite, silentServer, launchBrowser, openPage, whenReady} = require("./harness.js");

let browser;
const folders = [];

before(async () => {
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    for (const folder of folders) fs.rmSync(folder, {recursive: true, force: true});
});

// A copy of the built site that a test may change, its files dated a day
// back (a plain server's browser then keeps them for a while unasked).
function copySite() {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "eolica-site-"));
    folders.push(folder);
    fs.cpSync(SITE, folder, {recursive: true});
    const dayBack = new Date(Date.now() - 24 * 3600 * 1000);
    for (const name of fs.readdirSync(folder)) fs.utimesSync(path.join(folder, name), dayBack, dayBack);
    return folder;
}

// Opens the site and waits until its worker is active with its copy of the
// page and of the files named in `files`; each step fails within seconds
// instead of hanging.
async function visitAndKeep(origin, files = []) {
    const visit = await openPage(browser.context, origin);
    for (const deadline = Date.now() + 15000; ;) {
        const kept = await visit.evaluate(async (names) => {
            const registration = await navigator.serviceWorker.getRegistration();
            return registration?.active?.state === "activated" && navigator.serviceWorker.controller !== null &&
                   (await Promise.all(["./", ...names].map((name) => caches.match(name)))).every((kept) => kept);
        }, files);
        if (kept) return visit;
        assert.ok(Date.now() < deadline, "the service worker did not become active with a copy of the site");
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
}

// Presses "36" on a ready page and gives back the three results, the page's
// version mark and whether the site's worker answers it.
async function press36(visit) {
    await visit.fill("#Edit1", "36");
    await visit.click("#Button1");
    return visit.evaluate(() => ({
        results: ["Edit2", "Edit3", "Edit4"].map((id) => document.getElementById(id).value),
        version: document.querySelector("meta[name=version]")?.content ?? null,
        controlled: navigator.serviceWorker.controller !== null,
    }));
}

// Reloads a page, waits until it answers and presses (press36).
async function reloadAndPress(visit) {
    await visit.reload();
    await whenReady(visit, 15000);
    return press36(visit);
}

// Opens the site in a new tab of a browser that cannot compile the module
// held in the page, so that the page fetches eolica.wasm; resolves to
// {visit, module}, `module` the bytes of eolica.wasm the page got, once the
// page is ready.
async function visitFetchingModule(origin) {
    const visit = await browser.context.newPage();
    visit.on("pageerror", (error) => assert.fail(`error on the page: ${error.message}`));
    await visit.addInitScript(() => {
        WebAssembly.Module = function () {
            throw new RangeError("WebAssembly.Module(): the module is too large for this thread");
        };
    });
    const module = new Promise((resolve) => visit.on("response", (response) => {
        if (new URL(response.url()).pathname === "/eolica.wasm") resolve(response.body());
    }));
    await visit.goto(origin + "/");
    await whenReady(visit, 15000);
    return {visit, module: await module};
}

// The bytes of the site worker's copy of a file, read in a page of the site.
const keptBytes = (visit, name) => visit.evaluate(async (file) => {
    const kept = await caches.match(file);
    return kept ? [...new Uint8Array(await kept.arrayBuffer())] : null;
}, name);

const RESULTS_36 = ["0.50", "12.00", "4380.00"];
// The built page's version, and a changed page's mark before it.
const VERSION = projectVersion();
const VERSION_2 = '<head>\n<meta name="version" content="2">';

describe("the site without a network", () => {
    test("stays usable offline when optional files are missing from the server", async () => {
        const folder = copySite();
        for (const name of ["eolica.wasm", "icon-512.png", "manifest.webmanifest"]) fs.rmSync(path.join(folder, name));
        const server = await serveSite(folder);
        let visit;
        try {
            visit = await visitAndKeep(server.origin);
            await server.close();
            assert.deepEqual(await reloadAndPress(visit), {results: RESULTS_36, version: VERSION, controlled: true});
        } finally {
            await visit?.close();
            await server.close();
        }
    });

    test("shows a new version put on the server at a reload, and keeps it for offline use", async () => {
        const folder = copySite();
        const server = await serveSite(folder, {plain: true});
        let visit;
        try {
            visit = await visitAndKeep(server.origin);
            assert.equal((await reloadAndPress(visit)).version, VERSION);
            const page = path.join(folder, "index.html");
            fs.writeFileSync(page, fs.readFileSync(page, "utf8").replace("<head>", VERSION_2));
            assert.deepEqual(await reloadAndPress(visit), {results: RESULTS_36, version: "2", controlled: true});
            await server.close();
            assert.equal((await reloadAndPress(visit)).version, "2");
        } finally {
            await visit?.close();
            await server.close();
        }
    });

    // A plain server (past file dates, no cache headers), a first visit, a
    // changed file, then a new visit with no reload before it.
    for (const tab of ["the same tab", "a new tab"]) {
        test(`a new visit in ${tab} shows a changed page at once, and keeps it for offline use`, async () => {
            const folder = copySite();
            const server = await serveSite(folder, {plain: true});
            let visit;
            try {
                visit = await visitAndKeep(server.origin);
                assert.equal((await press36(visit)).version, VERSION);
                const page = path.join(folder, "index.html");
                fs.writeFileSync(page, fs.readFileSync(page, "utf8").replace("<head>", VERSION_2));
                if (tab === "a new tab") {
                    await visit.close();
                    visit = await browser.context.newPage();
                }
                const asked = server.requests.length;
                await visit.goto(server.origin + "/");
                await whenReady(visit, 15000);
                assert.deepEqual(await press36(visit), {results: RESULTS_36, version: "2", controlled: true});
                assert.ok(server.requests.slice(asked).includes("/"), "the new visit did not ask the server for the page");
                await server.close();
                const offline = await openPage(browser.context, server.origin);
                assert.deepEqual(await press36(offline), {results: RESULTS_36, version: "2", controlled: true});
                await offline.close();
            } finally {
                await visit?.close();
                await server.close();
            }
        });
    }

    test("a new visit brings a changed eolica.wasm alone, to a page that fetches it and to the offline copy", async () => {
        const folder = copySite();
        const server = await serveSite(folder, {plain: true});
        const visits = [];
        try {
            visits.push(await visitAndKeep(server.origin, ["eolica.wasm"]));
            // The same module with a custom section added: other bytes, the
            // same calculation.
            const file = path.join(folder, "eolica.wasm");
            const changed = Buffer.concat([fs.readFileSync(file), Buffer.from([0, 9, 7, ...Buffer.from("version"), 2])]);
            assert.deepEqual([...await keptBytes(visits[0], "eolica.wasm")], [...fs.readFileSync(file)]);
            fs.writeFileSync(file, changed);
            // A new visit of a page that holds its module: the copy follows.
            visits.push(await openPage(browser.context, server.origin));
            for (const deadline = Date.now() + 15000; ;) {
                const kept = await keptBytes(visits.at(-1), "eolica.wasm");
                if (kept !== null && Buffer.from(kept).equals(changed)) break;
                assert.ok(Date.now() < deadline, "the kept eolica.wasm is still the old one");
                await new Promise((resolve) => setTimeout(resolve, 100));
            }
            // A new visit of a page that fetches it: the new one, online and
            // offline.
            for (const online of [true, false]) {
                if (!online) await server.close();
                const {visit, module} = await visitFetchingModule(server.origin);
                visits.push(visit);
                assert.ok(Buffer.from(module).equals(changed), online ? "online" : "offline");
                assert.deepEqual((await press36(visit)).results, RESULTS_36);
            }
        } finally {
            for (const visit of visits) await visit.close();
            await server.close();
        }
    });
});

describe("a network that takes the connection and never answers", () => {
    test("a new visit shows the kept page after about 3 seconds", async () => {
        const server = await serveSite(copySite());
        let silent;
        try {
            (await visitAndKeep(server.origin)).close();
            await server.close();
            silent = await silentServer(server.port);
            const visit = await browser.context.newPage();
            const started = Date.now();
            await visit.goto(server.origin + "/", {timeout: 15000});
            await whenReady(visit, 15000);
            const waited = Date.now() - started;
            assert.ok(silent.connections() > 0, "the browser did not reach the silent server");
            assert.ok(waited >= 2500 && waited <= 6000, `the kept page came after ${waited} ms`);
            assert.deepEqual((await press36(visit)).results, RESULTS_36);
            await visit.close();
        } finally {
            await silent?.close();
            await server.close();
        }
    });

    test("with nothing kept, a press says in Italian that the calculation could not be loaded", async () => {
        // The page comes; the module it must fetch never does.
        const server = await serveSite(SITE, {silent: ["/eolica.wasm"]});
        const visit = await browser.context.newPage();
        try {
            visit.on("pageerror", (error) => assert.fail(`error on the page: ${error.message}`));
            await visit.addInitScript(() => {
                WebAssembly.Module = function () {
                    throw new RangeError("WebAssembly.Module(): the module is too large for this thread");
                };
            });
            await visit.goto(server.origin + "/");
            await visit.fill("#Edit1", "36");
            const started = Date.now();
            await visit.click("#Button1");
            const box = visit.locator("dialog[open]");
            await box.waitFor({timeout: 15000});
            const waited = Date.now() - started;
            assert.deepEqual(await box.evaluate((open) => ({id: open.id, text: open.querySelector(".message").textContent,
                                                             lang: open.querySelector(".message").lang})),
                             {id: "Error", text: "Impossibile caricare il calcolo.", lang: "it"});
            assert.ok(server.requests.includes("/eolica.wasm"), server.requests.join(" "));
            assert.ok(waited <= 6000, `the box came after ${waited} ms`);
        } finally {
            await visit.close();
            await server.close();
        }
    });
});

describe("the manifest", () => {
    // The width and height a PNG file declares in its header.
    const pngSize = (bytes) => [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];

    test("offers PNG icons of 192 and 512 pixels and a maskable one, each of its declared size", async () => {
        const manifest = JSON.parse(fs.readFileSync(path.join(SITE, "manifest.webmanifest"), "utf8"));
        const pngs = manifest.icons.filter((icon) => icon.type === "image/png");
        const purposes = new Set(pngs.map((icon) => `${icon.sizes} ${icon.purpose ?? "any"}`));
        for (const needed of ["192x192 any", "512x512 any", "512x512 maskable"]) assert.ok(purposes.has(needed), needed);
        for (const icon of pngs) {
            const bytes = fs.readFileSync(path.join(SITE, icon.src));
            assert.equal(bytes.subarray(1, 4).toString("latin1"), "PNG", icon.src);
            assert.equal(pngSize(bytes).join("x"), icon.sizes, icon.src);
        }
    });

    test("the maskable icon fills its square and keeps the picture inside the round cut", async () => {
        // Opaque everywhere (a launcher's cut may take any shape), and the
        // picture's own colours only within 40 % of the size from the
        // middle: a round cut of that radius keeps all of it.
        const server = await serveSite();
        const visit = await browser.context.newPage();
        try {
            await visit.goto(server.origin + "/manifest.webmanifest");
            const found = await visit.evaluate(async () => {
                const image = new Image();
                image.src = "icon-maskable.png";
                await image.decode();
                const canvas = new OffscreenCanvas(image.naturalWidth, image.naturalHeight);
                const context = canvas.getContext("2d");
                context.drawImage(image, 0, 0);
                const {data, width, height} = context.getImageData(0, 0, canvas.width, canvas.height);
                const [r0, g0, b0] = data;
                let transparent = 0;
                let outside = 0;
                let inside = 0;
                for (let y = 0; y < height; ++y) {
                    for (let x = 0; x < width; ++x) {
                        const at = 4 * (y * width + x);
                        if (data[at + 3] !== 255) ++transparent;
                        const picture = data[at] !== r0 || data[at + 1] !== g0 || data[at + 2] !== b0;
                        if (!picture) continue;
                        if (Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2) > 0.4 * width) ++outside;
                        else ++inside;
                    }
                }
                return {size: [width, height], background: [r0, g0, b0], transparent, outside, picture: inside > width * height / 4};
            });
            assert.deepEqual(found, {size: [512, 512], background: [0xd4, 0xd0, 0xc8], transparent: 0, outside: 0, picture: true});
        } finally {
            await visit.close();
            await server.close();
        }
    });
});
