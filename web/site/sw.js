// SPDX-License-Identifier: MIT
// Keeps the site for use without a network. The page holds everything a
// press needs, so its copy is what the worker's installation stands on; the
// other files are kept when they can be had, and one that is missing leaves
// the rest usable.
// The build writes into this script the site's version, its build mark (a
// hash of all the site's files, also in the page) and the SHA-256 of each
// file: a new publication changes this script, so that the browser installs
// its worker, and the worker knows its own files by their content, whatever
// dates, validators and cache headers the server gives.
// - Its copy fetches each file at most once: the browser's own copy of a
//   file is taken when it is this build's, the server is asked otherwise;
//   eolica.wasm and index.html are taken from the page, which holds the
//   module.
// - Each visit takes the page only when it is of the build the server's
//   worker script names, never a copy checked by its dates or validators
//   alone, which may be of an older publication with the same dates and
//   sizes: a new visit shows what the server has at once. A page of another
//   build than the worker's brings the worker of that build; a page of its
//   own build brings the other kept files up to date.
// - The kept copy answers when the server cannot be reached, or when it has
//   not answered within a few seconds (a network that takes the connection
//   and says nothing); the server's late answer is still kept.
"use strict";

const VERSION = "@EOLICA_VERSION@";
const BUILD = "@EOLICA_BUILD@";
const CACHE = `eolica-${VERSION}-${BUILD}`;
const PAGE = "./";
// The files kept beside the page, each with its SHA-256 in hex.
const FILES = @EOLICA_FILES@;
// How long a request waits for the server before the kept copy answers.
const PATIENCE_MS = 3000;
// How long the server's answer is still awaited after that, to be kept.
const LATE_MS = 60000;

const fresh = (url) => new Request(url, {cache: "no-cache"});
const markOf = (build) => `<meta name="build" content="${build}">`;
const isOwnBuild = (text) => text.includes(markOf(BUILD));

async function sha256(response) {
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", await response.arrayBuffer()));
    return [...digest].map((byte) => byte.toString(16).padStart(2, "0")).join("");
}

// This build's copy of a file, where `own(response)` tells whether an
// answer is of this build: the browser's copy when there is one and it is,
// else the server's whole file. null when neither is.
async function ownCopy(name, own) {
    for (const cache of ["force-cache", "reload"]) {
        const response = await fetch(name, {cache}).catch(() => null);
        if (response?.ok && await own(response.clone())) return response;
    }
    return null;
}

// The module the page holds, as the file eolica.wasm (null when the page
// holds none).
function embeddedModule(page) {
    const found = /<script id="eolica-wasm" type="application\/wasm-base64">([A-Za-z0-9+/=\s]*)<\/script>/.exec(page);
    if (!found) return null;
    const text = atob(found[1].replace(/\s+/g, ""));
    const bytes = new Uint8Array(text.length);
    for (let at = 0; at < text.length; ++at) bytes[at] = text.charCodeAt(at);
    return new Response(bytes, {headers: {"Content-Type": "application/wasm"}});
}

self.addEventListener("install", (event) => {
    event.waitUntil((async () => {
        const page = await ownCopy(PAGE, async (response) => isOwnBuild(await response.text()));
        if (!page) throw new Error(`the server has no page of build ${BUILD}`);
        const cache = await caches.open(CACHE);
        const module = embeddedModule(await page.clone().text());
        await cache.put(PAGE, page.clone());
        await cache.put("index.html", page);
        if (module) await cache.put("eolica.wasm", module);
        await Promise.allSettled(Object.entries(FILES).map(async ([name, digest]) => {
            const response = await ownCopy(name, async (answer) => await sha256(answer) === digest);
            if (response) await cache.put(name, response);
        }));
        await self.skipWaiting();
    })());
});

self.addEventListener("activate", (event) => {
    event.waitUntil((async () => {
        // The copies of earlier versions and builds go.
        for (const name of await caches.keys()) {
            if (name.startsWith("eolica-") && name !== CACHE) await caches.delete(name);
        }
        // The browser's early request for a page may be answered from its
        // own cache, with an old page: every page is asked of the server by
        // this worker instead.
        if (self.registration.navigationPreload) await self.registration.navigationPreload.disable();
        await self.clients.claim();
    })());
});

// The server's page at `url`. Its copy in the browser's cache, checked with
// the server by its dates and validators, is taken when it is of the build
// that the server's worker script names, which is asked for whole beside
// it (a few kilobytes): a publication whose files keep their sizes and
// dates looks unchanged to those checks. Otherwise the page is asked for
// whole too. Both are the worker's own requests, from the address alone: at
// the first navigation after the browser starts, the browser may answer the
// navigation's own request, whatever the worker asks of it, with the copy it
// took from its cache while the worker started. A redirection is given to
// the browser as it is, as a navigation asks.
async function pageFromServer(url, signal) {
    const options = {redirect: "manual", signal};
    const [checked, build] = await Promise.all([
        fetch(url, {...options, cache: "no-cache"}),
        fetch("sw.js", {cache: "reload", signal}).then((script) => (script.ok ? script.text() : ""))
            .then((script) => /^const BUILD = "([0-9a-f]+)";$/m.exec(script)?.[1]).catch(() => undefined),
    ]);
    if (!checked.ok || (build !== undefined && (await checked.clone().text()).includes(markOf(build)))) return checked;
    return fetch(url, {...options, cache: "reload"});
}

// The server's answer to a request; an answer that is not an error is kept.
// Rejected when the server cannot be reached or has not answered within
// LATE_MS.
async function fromServer(request, page) {
    const signal = typeof AbortSignal.timeout === "function" ? AbortSignal.timeout(LATE_MS) : undefined;
    const response = page ? await pageFromServer(request.url, signal) : await fetch(request, {cache: "no-cache", signal});
    if (response.ok) {
        const cache = await caches.open(CACHE);
        await cache.put(request, response.clone());
    }
    return response;
}

// The other kept files, asked of the server again (each answered by the
// server is kept; one it cannot give stays as it was). index.html is the
// page itself, kept with it.
async function refreshKept() {
    const cache = await caches.open(CACHE);
    const kept = new Set((await cache.keys()).map((request) => request.url));
    await Promise.allSettled([...Object.keys(FILES), "eolica.wasm"].map((name) => new URL(name, self.location).href)
        .filter((url) => kept.has(url)).map((url) => fromServer(fresh(url), false)));
}

// What a page the server answered brings: the other files of its build
// when it is this worker's, else the worker of its build (the browser's
// copy of the worker script is the server's whole one by then, see
// pageFromServer, so that the browser's check of it sees the new one).
async function afterPage(request) {
    const kept = await (await caches.open(CACHE)).match(request);
    if (!kept) return;
    if (isOwnBuild(await kept.text())) await refreshKept();
    else await self.registration.update();
}

const patience = () => new Promise((resolve) => setTimeout(() => resolve(null), PATIENCE_MS));

self.addEventListener("fetch", (event) => {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
    const page = request.mode === "navigate";
    const answer = fromServer(request, page);
    // The server's answer is kept even when the copy answered first.
    event.waitUntil(answer.then((response) => (page && response.ok ? afterPage(request) : undefined)).catch(() => {}));
    event.respondWith((async () => {
        const first = await Promise.race([answer, patience()]).catch(() => null);
        if (first) return first;
        const cache = await caches.open(CACHE);
        const kept = await cache.match(request, {ignoreSearch: true}) || (page ? await cache.match(PAGE) : undefined);
        // Nothing kept: the server's answer or failure, whenever it comes.
        return kept || answer;
    })());
});
