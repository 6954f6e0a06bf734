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
const {SITE, serveSite, launchBrowser} = require("./harness.js");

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
// page; each step fails within seconds instead of hanging.
async function visitAndKeep(origin) {
    const visit = await browser.context.newPage();
    visit.on("pageerror", (error) => assert.fail(`error on the page: ${error.message}`));
    await visit.goto(origin + "/");
    for (const deadline = Date.now() + 15000; ;) {
        const kept = await visit.evaluate(async () => {
            const registration = await navigator.serviceWorker.getRegistration();
            return registration?.active?.state === "activated" && navigator.serviceWorker.controller !== null &&
                   await caches.match("./") !== undefined;
        });
        if (kept) return visit;
        assert.ok(Date.now() < deadline, "the service worker did not become active with a copy of the page");
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
}

// Reloads a page, waits until it answers, presses "calcola" on 36 and
// gives back the three results and the page's version mark.
async function reloadAndPress(visit) {
    await visit.reload();
    await visit.waitForFunction(() => performance.getEntriesByName("eolica-ready").length > 0, null, {timeout: 15000});
    await visit.fill("#Edit1", "36");
    await visit.click("#Button1");
    return visit.evaluate(() => ({
        results: ["Edit2", "Edit3", "Edit4"].map((id) => document.getElementById(id).value),
        version: document.querySelector("meta[name=version]")?.content ?? null,
        controlled: navigator.serviceWorker.controller !== null,
    }));
}

describe("the site without a network", () => {
    test("stays usable offline when optional files are missing from the server", async () => {
        const folder = copySite();
        for (const name of ["eolica.wasm", "icon-512.png", "manifest.webmanifest"]) fs.rmSync(path.join(folder, name));
        const server = await serveSite(folder);
        let visit;
        try {
            visit = await visitAndKeep(server.origin);
            await server.close();
            assert.deepEqual(await reloadAndPress(visit),
                             {results: ["0.50", "12.00", "4380.00"], version: null, controlled: true});
        } finally {
            await visit?.close();
            await server.close();
        }
    });

    for (const reachedBy of ["a reload", "a new visit"]) {
        test(`shows a new version put on the server at ${reachedBy}, and keeps it for offline use`, async () => {
            const folder = copySite();
            const server = await serveSite(folder, {plain: true});
            let visit;
            try {
                visit = await visitAndKeep(server.origin);
                assert.equal((await reloadAndPress(visit)).version, null);
                // The new version: the page marked, the worker changed too.
                const page = path.join(folder, "index.html");
                fs.writeFileSync(page, fs.readFileSync(page, "utf8").replace("<head>", '<head>\n<meta name="version" content="2">'));
                fs.appendFileSync(path.join(folder, "sw.js"), "// 2\n");
                if (reachedBy === "a new visit") {
                    await visit.close();
                    visit = await browser.context.newPage();
                    await visit.goto(server.origin + "/");
                }
                assert.deepEqual(await reloadAndPress(visit),
                                 {results: ["0.50", "12.00", "4380.00"], version: "2", controlled: true});
                await server.close();
                assert.equal((await reloadAndPress(visit)).version, "2");
            } finally {
                await visit?.close();
                await server.close();
            }
        });
    }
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
