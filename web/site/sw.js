// SPDX-License-Identifier: MIT
// Keeps the site for use without a network. The page holds everything a
// press needs, so its copy is what the worker's installation stands on; the
// other files are kept when they can be had, and one that is missing leaves
// the rest usable. Each request is answered by this origin's server when it
// can be reached, checked with the server rather than taken from the
// browser's own cache (so a reload shows a new version at once), the copy
// refreshed; from the copy when the server cannot be reached.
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
        // The browser asks the server for the page while this worker starts,
        // instead of after.
        if (self.registration.navigationPreload) await self.registration.navigationPreload.enable();
        await self.clients.claim();
    })());
});

self.addEventListener("fetch", (event) => {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith((async () => {
        try {
            const response = (request.mode === "navigate" && await event.preloadResponse) ||
                             await fetch(request, {cache: "no-cache"});
            // The page gets its answer at once; the copy is kept after.
            if (response.ok) {
                const copy = response.clone();
                event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, copy)));
            }
            return response;
        } catch (offline) {
            const cache = await caches.open(CACHE);
            const cached = await cache.match(request, {ignoreSearch: true});
            if (cached) return cached;
            if (request.mode === "navigate") {
                const page = await cache.match(PAGE);
                if (page) return page;
            }
            throw offline;
        }
    })());
});
