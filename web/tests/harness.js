// SPDX-License-Identifier: MIT
// What the browser tests and benchmarks share: a server for the built site on
// a free port of 127.0.0.1, and Debian's Chromium driven by playwright-core
// with a fresh profile.
"use strict";

const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const {chromium} = require("playwright-core");

const SITE = process.env.EOLICA_SITE || path.resolve(__dirname, "../../build-web/site");
const CHROMIUM = process.env.EOLICA_CHROMIUM || "/usr/bin/chromium";

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
};

/// Serves the site (or the folder `root`); resolves to {origin, close()}.
/// Example: const server = await serveSite(); page.goto(server.origin + "/").
function serveSite(root = SITE) {
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        const file = path.join(root, name.endsWith("/") ? name + "index.html" : name);
        if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, {"Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
                                 "Cache-Control": "no-cache"});
        fs.createReadStream(file).pipe(response);
    });
    return new Promise((resolve) => {
        server.listen(0, "127.0.0.1", () => {
            resolve({
                origin: `http://127.0.0.1:${server.address().port}`,
                close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
            });
        });
    });
}

/// Starts Chromium headless with a fresh profile (its --user-data-dir);
/// resolves to {context, close()}, close() also removing the profile.
async function launchBrowser() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "eolica-chromium-"));
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: CHROMIUM,
        headless: true,
        viewport: {width: 800, height: 600},
        args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync"],
    });
    return {
        context,
        close: async () => {
            await context.close();
            fs.rmSync(profile, {recursive: true, force: true});
        },
    };
}

module.exports = {SITE, serveSite, launchBrowser};
