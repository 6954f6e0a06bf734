// SPDX-License-Identifier: MIT
// What the browser tests and benchmarks share: a server for the built site on
// a free port of 127.0.0.1, and Debian's Chromium driven by playwright-core
// with a fresh profile.
"use strict";

const assert = require("node:assert/strict");
const {execFileSync} = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const net = require("node:net");
const os = require("node:os");
const path = require("node:path");
const {chromium} = require("playwright-core");

const ROOT = path.resolve(__dirname, "../..");
const SITE = process.env.EOLICA_SITE || path.resolve(__dirname, "../../build-web/site");
const CHROMIUM = process.env.EOLICA_CHROMIUM || "/usr/bin/chromium";

const BROWSER_ARGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                      "--disable-background-networking", "--disable-component-update", "--disable-sync"];

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
};

/// Serves the site (or the folder `root`); resolves to {origin, port,
/// requests, close()}, `requests` the path of every request in order.
/// Every answer says "Cache-Control: no-cache", or, with {plain: true}, it
/// is served as a plain file server does: with the file's Last-Modified
/// time and no Cache-Control, which lets the browser keep a file for a
/// while without asking, and 304 for an If-Modified-Since that is not older.
/// A request whose path `silent` names is taken and never answered.
/// Example: const server = await serveSite(); page.goto(server.origin + "/").
function serveSite(root = SITE, {plain = false, silent = []} = {}) {
    const requests = [];
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        requests.push(name);
        if (silent.includes(name)) return;
        const file = path.join(root, name.endsWith("/") ? name + "index.html" : name);
        if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404).end();
            return;
        }
        const headers = {"Content-Type": TYPES[path.extname(file)] || "application/octet-stream"};
        if (plain) {
            const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
            headers["Last-Modified"] = modified.toUTCString();
            const since = Date.parse(request.headers["if-modified-since"] ?? "");
            if (since >= modified.getTime()) {
                response.writeHead(304, headers).end();
                return;
            }
        } else {
            headers["Cache-Control"] = "no-cache";
        }
        response.writeHead(200, headers);
        fs.createReadStream(file).pipe(response);
    });
    return new Promise((resolve) => {
        server.listen(0, "127.0.0.1", () => {
            resolve({
                origin: `http://127.0.0.1:${server.address().port}`,
                port: server.address().port,
                requests,
                close: () => new Promise((done) => { server.closeAllConnections(); server.close(() => done()); }),
            });
        });
    });
}

/// A server on 127.0.0.1:`port` that takes every connection and never says
/// anything, as a network that hangs; resolves to {connections(), close()},
/// close() dropping the connections it holds.
function silentServer(port) {
    const sockets = new Set();
    const server = net.createServer((socket) => {
        sockets.add(socket);
        socket.on("close", () => sockets.delete(socket));
    });
    let taken = 0;
    server.on("connection", () => ++taken);
    return new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(port, "127.0.0.1", () => resolve({
            connections: () => taken,
            close: () => new Promise((done) => {
                for (const socket of sockets) socket.destroy();
                server.close(() => done());
            }),
        }));
    });
}

/// Starts Chromium headless with a fresh profile (its --user-data-dir);
/// resolves to {context, close()}, close() also removing the profile.
/// `screen` replaces the 800 x 600 desktop screen, e.g. a phone's:
/// {viewport: {width: 360, height: 740}, isMobile: true, hasTouch: true}.
async function launchBrowser(screen = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "eolica-chromium-"));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: CHROMIUM,
        headless: true,
        viewport: {width: 800, height: 600},
        ...screen,
        args: BROWSER_ARGS,
    });
    return {
        context,
        close: async () => {
            await context.close();
            fs.rmSync(profile, {recursive: true, force: true});
        },
    };
}

/// Starts Chromium headless without a profile of its own, for tests that
/// open the page on several screens: browser.newContext(screen) gives a
/// context with that screen (see launchBrowser) and nothing kept from
/// another. Resolves to the browser; close() stops it.
function launchScreens() {
    return chromium.launch({executablePath: CHROMIUM, headless: true, args: BROWSER_ARGS});
}

/// Resolves once `page` answers presses (its calculation is ready) and has
/// drawn its first frame, where it gives the speed field the focus: keys
/// typed before that would reach no field.
async function whenReady(page, timeout = 30000) {
    await page.waitForFunction(() => performance.getEntriesByName("eolica-ready").length > 0, null, {timeout});
    await page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => drawn())));
}

/// Opens the site at `origin` in a new page of `context` (a browser
/// context), failing the test on any error on the page; resolves to the
/// page once it is ready (whenReady).
async function openPage(context, origin) {
    const page = await context.newPage();
    page.on("pageerror", (error) => assert.fail(`error on the page: ${error.message}`));
    await page.goto(origin + "/");
    await whenReady(page);
    return page;
}

/// Opens the site at `origin` in a fresh context of `browser` (from
/// launchScreens) with the given screen; resolves to {context, page} once
/// the page is ready. Closing the context closes the page.
async function openScreen(browser, origin, screen = {viewport: {width: 800, height: 600}}) {
    const context = await browser.newContext(screen);
    return {context, page: await openPage(context, origin)};
}

/// The form's description from the form library itself (form/form-json.cpp
/// compiled natively, once per test file): {name, caption, clientWidth,
/// clientHeight, controls: [{name, kind, left, top, width, height, caption,
/// tabOrder}...], ...}.
let description = null;
function formDescription() {
    if (description) return description;
    const binary = path.join(ROOT, "build-web/eolica-form-json");
    fs.mkdirSync(path.dirname(binary), {recursive: true});
    execFileSync("g++", ["-std=c++20", "-O1", "-I", path.join(ROOT, "form"), "-I", path.join(ROOT, "calc/include"),
                         path.join(ROOT, "form/FormTable.cpp"), path.join(ROOT, "form/form-json.cpp"),
                         path.join(ROOT, "calc/CodePage.cpp"), "-o", binary]);
    description = JSON.parse(execFileSync(binary, {encoding: "utf8"}));
    return description;
}

module.exports = {SITE, formDescription, serveSite, silentServer, launchBrowser, launchScreens, whenReady, openPage, openScreen};
