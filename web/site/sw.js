// SPDX-License-Identifier: MIT
// Keeps the site for use without a network: every file is cached when the
// worker installs, and each request is answered by this origin's server
// when it can be reached (refreshing the cached copy) and from the cache
// when it cannot.
"use strict";

const CACHE = "eolica-site";
const SITE = [
    "./",
    "index.html",
    "eolica.wasm",
    "manifest.webmanifest",
    "icon.svg",
    "icon-32.png",
    "icon-48.png",
];

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SITE)).then(() => self.skipWaiting()));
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
            const response = (request.mode === "navigate" && await event.preloadResponse) || await fetch(request);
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
                const page = await cache.match("./");
                if (page) return page;
            }
            throw offline;
        }
    })());
});
