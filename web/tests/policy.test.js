// SPDX-License-Identifier: MIT
// The site's Content-Security-Policy: the page works under the policy it
// carries, which refuses any other inline script or style, and under a
// server's policy that forbids WebAssembly it says that the calculator
// cannot run.
"use strict";

const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const fs = require("node:fs");
const path = require("node:path");
const {after, before, describe, test} = require("node:test");
const {SITE, serveSite, launchScreens, whenReady} = require("./harness.js");

const PAGE = fs.readFileSync(path.join(SITE, "index.html"), "utf8");
const POLICY = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(PAGE)?.[1];
const RESULTS_36 = ["0.50", "12.00", "4380.00"];

let browser;
before(async () => {
    browser = await launchScreens();
});
after(async () => {
    await browser?.close();
});

// The policy's directives by name: {"script-src": ["'sha256-…'", ...], ...}.
function directives(policy) {
    return Object.fromEntries(policy.split(";").map((part) => part.trim().split(/\s+/)).map(([name, ...values]) => [name, values]));
}

// Opens the site of `server` in a fresh context; every policy violation the
// page reports is collected in the page, with the errors on it.
async function open(server) {
    const context = await browser.newContext({viewport: {width: 800, height: 600}});
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.addInitScript(() => {
        window.violations = [];
        document.addEventListener("securitypolicyviolation",
                                  (event) => window.violations.push(`${event.effectiveDirective} ${event.blockedURI}`));
    });
    await page.goto(server.origin + "/");
    return {context, page, errors};
}

describe("the page's own Content-Security-Policy", () => {
    test("allows the page's inline scripts and style sheets by their hashes, WebAssembly, and nothing inline else", () => {
        assert.ok(POLICY, "the page carries no Content-Security-Policy");
        const policy = directives(POLICY);
        const hashOf = (text) => `'sha256-${crypto.createHash("sha256").update(text, "utf8").digest("base64")}'`;
        const inline = (tag) => [...PAGE.matchAll(new RegExp(`<${tag}>([^]*?)</${tag}>`, "g"))].map((found) => hashOf(found[1]));
        assert.deepEqual({script: policy["script-src"], style: policy["style-src"]},
                         {script: [...inline("script"), "'wasm-unsafe-eval'"], style: inline("style")});
        assert.ok(!POLICY.includes("'unsafe-inline'") && !POLICY.includes("'unsafe-eval'"), POLICY);
        // The worker and the files come from the site alone.
        assert.deepEqual([policy["default-src"], policy["worker-src"]], [["'self'"], ["'self'"]]);
        // The meta comes before every inline part it governs.
        assert.ok(PAGE.indexOf("Content-Security-Policy") < Math.min(PAGE.indexOf("<script>"), PAGE.indexOf("<style>")));
        // The same policy for servers, written by the build beside the site.
        assert.equal(fs.readFileSync(path.join(SITE, "../content-security-policy.txt"), "utf8"), POLICY + "\n");
    });

    test("the page works under it with no violation, and an inline script or style added to it is refused", async () => {
        const server = await serveSite();
        const {context, page, errors} = await open(server);
        try {
            await whenReady(page);
            await page.fill("#Edit1", "36");
            await page.click("#Button1");
            assert.deepEqual(await page.evaluate(() => ["Edit2", "Edit3", "Edit4"].map((id) => document.getElementById(id).value)),
                             RESULTS_36);
            // The worker is registered under the policy too.
            await page.evaluate(() => navigator.serviceWorker.ready);
            assert.deepEqual(await page.evaluate(() => window.violations), []);
            const refused = await page.evaluate(() => new Promise((resolve) => {
                const seen = [];
                document.addEventListener("securitypolicyviolation", (event) => {
                    seen.push(event.effectiveDirective);
                    if (seen.length === 2) resolve({seen: seen.sort(), ran: window.ran === true, colour: getComputedStyle(document.body).color});
                });
                const script = document.createElement("script");
                script.textContent = "window.ran = true;";
                document.body.append(script);
                const style = document.createElement("style");
                style.textContent = "body { color: rgb(1, 2, 3); }";
                document.head.append(style);
            }));
            assert.deepEqual(refused, {seen: ["script-src-elem", "style-src-elem"], ran: false, colour: "rgb(0, 0, 0)"});
            // Those refusals are not WebAssembly's: the page says nothing.
            assert.equal(await page.locator("#Unusable").isVisible(), false);
            assert.deepEqual(errors, []);
        } finally {
            await context.close();
            await server.close();
        }
    });
});

describe("a server's policy that forbids WebAssembly", () => {
    // The page's own policy without WebAssembly, as a server's header.
    const forbidding = POLICY.replace(" 'wasm-unsafe-eval'", "");

    test("the page says in Italian that the calculator cannot run here", async () => {
        assert.notEqual(forbidding, POLICY);
        const server = await serveSite(SITE, {headers: {"Content-Security-Policy": forbidding}});
        const {context, page, errors} = await open(server);
        try {
            const message = page.locator("#Unusable");
            await message.waitFor({state: "visible", timeout: 15000});
            const shown = await message.evaluate((element) => {
                const box = element.getBoundingClientRect();
                return {
                    text: element.textContent,
                    lang: element.closest("[lang]").lang,
                    role: element.getAttribute("role"),
                    inView: box.top >= 0 && box.bottom <= innerHeight && box.left >= 0 && box.right <= innerWidth && box.height > 0,
                };
            });
            assert.deepEqual(shown, {
                text: "Il calcolatore non può funzionare in questo browser: le regole di sicurezza con cui il sito è servito " +
                      "non gli permettono di eseguire il suo calcolo (WebAssembly).",
                lang: "it", role: "alert", inView: true,
            });
            assert.ok((await page.evaluate(() => window.violations)).includes("script-src wasm-eval"));
            assert.deepEqual(errors, []);
        } finally {
            await context.close();
            await server.close();
        }
    });
});
