// SPDX-License-Identifier: MIT
// The page for screen readers and other assistive technology, in Chromium:
// axe-core with every one of its rules on the page idle, after a press with
// results and with each box open, on a desktop screen and on a phone; the
// results read out once per press; the page's heading and languages.
"use strict";

const assert = require("node:assert/strict");
const {after, before, describe, test} = require("node:test");
const {serveSite, launchScreens, openScreen} = require("./harness.js");

const AXE = require.resolve("axe-core/axe.min.js");

let server;
let browser;

before(async () => {
    server = await serveSite();
    browser = await launchScreens();
});

after(async () => {
    await browser?.close();
    await server?.close();
});

const open = (screen) => openScreen(browser, server.origin, screen);

// Sets the speed and presses "calcola" with a click.
async function press(page, speed) {
    await page.fill("#Edit1", speed);
    await page.click("#Button1");
}

// Every rule axe-core has (best practices and experimental ones too): each
// violation as "rule: element, element".
const violations = (page) => page.evaluate(async () => {
    const rules = axe.getRules().map((rule) => rule.ruleId);
    const found = await axe.run(document, {runOnly: {type: "rule", values: rules}, resultTypes: ["violations"]});
    return found.violations.map((rule) => `${rule.id}: ${rule.nodes.map((node) => node.target.join(" ")).join(", ")}`);
});

describe("axe-core", () => {
    const states = [
        ["idle", async () => {}],
        ["after a press with results", (page) => press(page, "36")],
        ["with the warning open", (page) => press(page, "7,5")],
        ["with the error box open", (page) => press(page, "1e20")],
    ];
    const screens = [
        ["a desktop screen", undefined],
        ["a phone", {viewport: {width: 360, height: 740}, isMobile: true, hasTouch: true, deviceScaleFactor: 2}],
    ];
    for (const [where, screen] of screens) {
        test(`finds no violation on ${where}: ${states.map(([state]) => state).join(", ")}`, async () => {
            // axe-core is the tester's script, not the site's: the site's
            // policy would refuse it.
            const {context, page} = await open({viewport: {width: 800, height: 600}, ...screen, bypassCSP: true});
            try {
                await page.addScriptTag({path: AXE});
                for (const [state, reach] of states) {
                    await page.keyboard.press("Escape");
                    await reach(page);
                    assert.deepEqual(await violations(page), [], state);
                }
            } finally {
                await context.close();
            }
        });
    }
});

describe("screen readers", () => {
    test("hear what each press gave, once: its results, its warning's box, or its error's box with the results before it", async () => {
        const {context, page} = await open();
        try {
            const status = page.getByRole("status");
            assert.equal(await status.getAttribute("id"), "Results");
            // Every change of the status line's text to a text is something
            // read out (an emptied line is not).
            await page.evaluate(() => {
                window.heard = [];
                const line = document.getElementById("Results");
                new MutationObserver(() => window.heard.push(line.textContent))
                    .observe(line, {childList: true, characterData: true, subtree: true});
            });
            // What Chromium's accessibility tree offers: whether the status
            // line is in it and its text, and the open box's role, name and
            // description; and what was read out since the last look.
            const cdp = await context.newCDPSession(page);
            const hearing = async () => {
                const {nodes} = await cdp.send("Accessibility.getFullAXTree");
                const shown = nodes.filter((node) => !node.ignored);
                const box = shown.find((node) => node.role?.value === "alertdialog");
                return {
                    heard: (await page.evaluate(() => window.heard.splice(0))).map((text) => text.trim()).filter((text) => text),
                    status: shown.some((node) => node.role?.value === "status") ? (await status.textContent()).trim() : null,
                    box: box ? {name: box.name?.value, description: box.description?.value} : null,
                    drawn: await page.evaluate(() => document.querySelector("dialog[open] .message")?.textContent ?? null),
                };
            };
            const results36 = "potenza(kw) 0.50, energia 1 giorno(kwh) 12.00, energia 1 anno(kwh) 4380.00";
            const overflow = "potenza(kw) 4.5E+0036, energia 1 giorno(kwh) 1.1E+0038";
            const empty = "Inserire la velocità del vento in km/h";
            const steps = [
                ["before any press", null, {heard: [], status: "", box: null, drawn: null}],
                ["36", "36", {heard: [results36], status: results36, box: null, drawn: null}],
                ["36 again", "36", {heard: [results36], status: results36, box: null, drawn: null}],
                ["an empty speed", "", {heard: [], status: null, box: {name: "Warning", description: empty}, drawn: empty}],
                ["the warning closed", "Escape", {heard: [], status: "", box: null, drawn: null}],
                ["7.5e13", "7.5e13", {heard: [], status: null,
                                      box: {name: "eolica", description: `Floating point overflow. ${overflow}`},
                                      drawn: "Floating point overflow."}],
                ["the error closed", "Escape", {heard: [], status: "", box: null, drawn: null}],
                ["36 after the boxes", "36", {heard: [results36], status: results36, box: null, drawn: null}],
            ];
            for (const [step, input, expected] of steps) {
                if (input === "Escape") {
                    await page.keyboard.press("Escape");
                } else if (input !== null) {
                    await press(page, input);
                }
                assert.deepEqual(await hearing(), expected, step);
            }
        } finally {
            await context.close();
        }
    });

    test("find the page's heading, and each text in its language", async () => {
        const {context, page} = await open();
        try {
            assert.equal(await page.getByRole("heading", {level: 1}).textContent(), "calcolo energia eolica");
            // The language each element is read in: its own or its nearest
            // ancestor's lang.
            const language = (selector) => page.evaluate((which) => document.querySelector(which).closest("[lang]").lang, selector);
            await press(page, "");
            const warning = {caption: await language("#Warning-caption"), text: await language("#Warning-text"),
                             ok: await language("#Warning button")};
            assert.deepEqual(warning, {caption: "en", text: "it", ok: "en"});
            await page.keyboard.press("Escape");
            await press(page, "1e20");
            assert.equal(await page.textContent("#Error-text"), "Floating point overflow.");
            assert.deepEqual([await language("#Error-text"), await language("#Error button")], ["en", "en"]);
            assert.equal(await language("#Label1"), "it");
        } finally {
            await context.close();
        }
    });
});
