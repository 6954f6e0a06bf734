// SPDX-License-Identifier: MIT
// Keeps the site for use without a network. The page holds everything a
// press needs, so its copy is what the worker's installation stands on; the
// other files are kept when they can be had, and one that is missing leaves
// the rest usable.
// Each request is asked of this origin's server, checked with it rather
// than taken from the browser's own cache, whatever dates and cache headers
// the server gives: a reload and a new visit alike show the version the
// server has. What the server answers is kept, and each page it answers
// brings the other kept files up to date too, so the copy is one version.
// The kept copy answers when the server cannot be reached, or when it has
// not answered within a few seconds (a network that takes the connection
// and says nothing); the server's late answer is still kept.
"use strict";

const CACHE = "eolica-site";
const PAGE = "./";
const OPTIONAL = [
    "index.html",
    "manifest.webmanifest",
    "icon.svg",
    "icon-32.png",
    "icon-48.png",
    "icon-192.png",
    "icon-512.png",
    "icon-maskable.png",
    "eolica.wasm",
];
// How long a request waits for the server before the kept copy answers.
const PATIENCE_MS = 3000;
// How long the server's answer is still awaited after that, to be kept.
const LATE_MS = 60000;

const fresh = (url) => new Request(url, {cache: "no-cache"});

self.addEventListener("install", (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(CACHE);
        await cache.add(fresh(PAGE));
        await Promise.allSettled(OPTIONAL.map((name) => cache.add(fresh(name))));
        await self.skipWaiting();
    })());
});

self.addEventListener("activate", (event) => {
    event.waitUntil((async () => {
        // The browser's early request for a page may be answered from its
        // own cache, with an old page: every page is asked of the server by
        // this worker instead.
        if (self.registration.navigationPreload) await self.registration.navigationPreload.disable();
        await self.clients.claim();
    })());
});

// The server's answer to a request, checked with the server; an answer that
// is not an error is kept. Rejected when the server cannot be reached or has
// not answered within LATE_MS.
async function fromServer(request) {
    const signal = typeof AbortSignal.timeout === "function" ? AbortSignal.timeout(LATE_MS) : undefined;
    const response = await fetch(request, {cache: "no-cache", signal});
    if (response.ok) {
        const cache = await caches.open(CACHE);
        await cache.put(request, response.clone());
    }
    return response;
}

// The other kept files, asked of the server again (each answered by the
// server is kept; one it cannot give stays as it was).
async function refreshKept() {
    const cache = await caches.open(CACHE);
    const kept = new Set((await cache.keys()).map((request) => request.url));
    await Promise.allSettled(OPTIONAL.map((name) => new URL(name, self.location).href)
        .filter((url) => kept.has(url)).map((url) => fromServer(fresh(url))));
}

const patience = () => new Promise((resolve) => setTimeout(() => resolve(null), PATIENCE_MS));

self.addEventListener("fetch", (event) => {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
    const page = request.mode === "navigate";
    const answer = fromServer(request);
    // The server's answer is kept even when the copy answered first; a page
    // it answers brings the other files up to date.
    event.waitUntil(answer.then((response) => (page && response.ok ? refreshKept() : undefined)).catch(() => {}));
    event.respondWith((async () => {
        const first = await Promise.race([answer, patience()]).catch(() => null);
        if (first) return first;
        const cache = await caches.open(CACHE);
        const kept = await cache.match(request, {ignoreSearch: true}) || (page ? await cache.match(PAGE) : undefined);
        // Nothing kept: the server's answer or failure, whenever it comes.
        return kept || answer;
    })());
});
