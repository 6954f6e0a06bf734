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
/// With {validators: true} it is served as nginx serves files by default:
/// Last-Modified, an ETag made of the file's time and size alone, no
/// Cache-Control, and 304 for an If-None-Match of that ETag (else for an
/// If-Modified-Since that is not older); a republished file of the same
/// time and size so looks unchanged.
/// `headers` are sent with every answer (e.g. a Content-Security-Policy).
/// `answers` lists {name, status, bytes} of every answer sent, bytes the
/// body's.
/// A request whose path `silent` names is taken and never answered.
/// Example: const server = await serveSite(); page.goto(server.origin + "/").
function serveSite(root = SITE, {plain = false, validators = false, headers: always = {}, silent = []} = {}) {
    const requests = [];
    const answers = [];
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        requests.push(name);
        if (silent.includes(name)) return;
        const file = path.join(root, name.endsWith("/") ? name + "index.html" : name);
        const answer = (status, headers, bytes = 0) => {
            answers.push({name, status, bytes});
            response.writeHead(status, {...always, ...headers});
        };
        if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            answer(404, {});
            response.end();
            return;
        }
        const stat = fs.statSync(file);
        const headers = {"Content-Type": TYPES[path.extname(file)] || "application/octet-stream"};
        if (plain || validators) {
            const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
            headers["Last-Modified"] = modified.toUTCString();
            const since = Date.parse(request.headers["if-modified-since"] ?? "");
            let unchanged = since >= modified.getTime();
            if (validators) {
                headers.ETag = `"${(modified.getTime() / 1000).toString(16)}-${stat.size.toString(16)}"`;
                const match = request.headers["if-none-match"];
                if (match !== undefined) unchanged = match.split(/\s*,\s*/).includes(headers.ETag);
            }
            if (unchanged) {
                answer(304, headers);
                response.end();
                return;
            }
        } else {
            headers["Cache-Control"] = "no-cache";
        }
        answer(200, headers, stat.size);
        fs.createReadStream(file).pipe(response);
    });
    return new Promise((resolve) => {
        server.listen(0, "127.0.0.1", () => {
            resolve({
                origin: `http://127.0.0.1:${server.address().port}`,
                port: server.address().port,
                requests,
                answers,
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
/// With `keep`, the folder of a profile that close() leaves, the browser
/// starts with that profile instead, as a user's browser after a restart.
async function launchBrowser(screen = {}, keep = null) {
    const profile = keep ?? fs.mkdtempSync(path.join(os.tmpdir(), "eolica-chromium-"));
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
            if (!keep) fs.rmSync(profile, {recursive: true, force: true});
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
    // Test files run at once and each compiles it: each writes its own and
    // puts it in place whole, so that none runs one another is writing.
    const own = `${binary}.${process.pid}`;
    execFileSync("g++", ["-std=c++20", "-O1", "-I", path.join(ROOT, "form"), "-I", path.join(ROOT, "calc/include"),
                         path.join(ROOT, "form/FormTable.cpp"), path.join(ROOT, "form/form-json.cpp"),
                         path.join(ROOT, "calc/CodePage.cpp"), "-o", own]);
    fs.renameSync(own, binary);
    description = JSON.parse(execFileSync(binary, {encoding: "utf8"}));
    return description;
}

/// The project's version, as the top-level CMakeLists.txt sets it.
function projectVersion() {
    const found = /^project\(eolica VERSION ([0-9.]+)[ )]/m.exec(fs.readFileSync(path.join(ROOT, "CMakeLists.txt"), "utf8"));
    assert.ok(found, "CMakeLists.txt sets no version");
    return found[1];
}

module.exports = {SITE, projectVersion, formDescription, serveSite, silentServer, launchBrowser, launchScreens, whenReady, openPage, openScreen};
