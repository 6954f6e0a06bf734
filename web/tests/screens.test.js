// SPDX-License-Identifier: MIT
// The window on phones (Chromium's phone emulation: a touch screen, a
// narrow viewport at twice the density) and on paper: drawn as on a denser
// screen, the font 11 design pixels high and every rectangle scaled by the
// same factor and rounded to whole pixels, within the width, large enough
// for a finger, and worked by taps.
"use strict";

const assert = require("node:assert/strict");
const {after, before, describe, test} = require("node:test");
const {formDescription, serveSite, launchScreens, openScreen} = require("./harness.js");

// The window's design, from the form's description: the client area's size
// and each control's rectangle (left, top, width, height) in it.
const FORM = formDescription();
const DESIGN = Object.fromEntries(FORM.controls.map((c) => [c.name, [c.left, c.top, c.width, c.height]]));
const TEXTS = ["Form1-caption", "Label1", "Label2", "Label3", "Label4", "Edit1", "Edit2", "Edit3", "Edit4", "Button1"];
const TARGETS = ["Edit1", "Edit2", "Edit3", "Edit4", "Button1"];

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

// The drawn window: the design pixel (the font's size over 11), the
// client area and each control's rectangle relative to it, every text's
// font size, the page's scroll width and the viewport's width.
const measure = (page) => page.evaluate(([texts, ids]) => {
    const rect = (element) => {
        const box = element.getBoundingClientRect();
        return [box.x, box.y, box.width, box.height];
    };
    const client = rect(document.querySelector("#Form1 .client"));
    const controls = {};
    for (const id of ids) {
        const [x, y, width, height] = rect(document.getElementById(id));
        controls[id] = [x - client[0], y - client[1], width, height];
    }
    return {
        unit: parseFloat(getComputedStyle(document.getElementById("Edit1")).fontSize) / 11,
        client, controls,
        fonts: Object.fromEntries(texts.map((id) => [id, parseFloat(getComputedStyle(document.getElementById(id)).fontSize)])),
        window: rect(document.getElementById("Form1")),
        scrollWidth: document.documentElement.scrollWidth,
        viewport: innerWidth,
    };
}, [TEXTS, Object.keys(DESIGN)]);

// The rule: each length of the design times the design pixel, rounded to
// a whole pixel. The font's size, and so the design pixel measured from it,
// is held to about five digits: a length that falls half way may round
// either way by the measured pixel.
function assertScaled(drawn) {
    const {unit} = drawn;
    const near = (actual, design, what) => {
        assert.ok(Number.isInteger(actual), `${what}: ${actual} is not a whole pixel`);
        assert.ok(Math.abs(actual - design * unit) <= 0.5 + design * 1e-5, `${what}: ${actual} for ${design} x ${unit}`);
    };
    near(drawn.client[2], FORM.clientWidth, "client width");
    near(drawn.client[3], FORM.clientHeight, "client height");
    for (const [id, design] of Object.entries(DESIGN)) {
        design.forEach((length, at) => near(drawn.controls[id][at], length, `${id} [${at}]`));
    }
}

const phone = (width, height) => ({viewport: {width, height}, isMobile: true, hasTouch: true, deviceScaleFactor: 2});

describe("the window on a phone", () => {
    // Upright phones take the width; one held sideways (a touch screen
    // wider than it is narrow) gets the window half as large again.
    const screens = [
        {name: "320 x 640", screen: phone(320, 640), takesWidth: true, legible: false},
        {name: "360 x 740", screen: phone(360, 740), takesWidth: true, legible: true},
        {name: "412 x 915", screen: phone(412, 915), takesWidth: true, legible: true},
        {name: "740 x 360, sideways", screen: phone(740, 360), takesWidth: false, legible: true, unit: 1.5},
    ];
    for (const {name, screen, takesWidth, legible, unit} of screens) {
        test(`${name}: the whole window within the width, scaled by the rule${legible ? ", legible and large enough to tap" : ""}`, async () => {
            const {context, page} = await open(screen);
            try {
                const drawn = await measure(page);
                // A phone's browser widens the page (and zooms out) to show
                // what is wider than the screen: the screen's width is the
                // measure.
                const width = screen.viewport.width;
                assert.equal(drawn.viewport, width, "the page is wider than the screen");
                assert.ok(drawn.scrollWidth <= width, `scrolls sideways: ${drawn.scrollWidth} > ${width}`);
                assert.ok(drawn.window[0] >= 0 && drawn.window[0] + drawn.window[2] <= width, `window at ${drawn.window}`);
                assertScaled(drawn);
                if (takesWidth) assert.ok(drawn.window[2] >= width - 8, `window ${drawn.window[2]} wide in ${width}`);
                if (unit) assert.equal(drawn.unit, unit);
                if (legible) {
                    for (const [id, size] of Object.entries(drawn.fonts)) assert.ok(size >= 12, `${id}: text of ${size} px`);
                    for (const id of TARGETS) {
                        const [, , width, height] = drawn.controls[id];
                        assert.ok(width >= 24 && height >= 24, `${id}: ${width} x ${height}`);
                    }
                }
            } finally {
                await context.close();
            }
        });
    }

    test("taps type the speed, press the button and close a warning; the keyboard has letters and signs", async () => {
        const {context, page} = await open(phone(360, 740));
        try {
            // The text keyboard: a decimal, numeric or telephone pad lacks
            // "e" (and may offer a comma for "."), so a speed like 1e2 could
            // not be typed.
            assert.ok(["", "text"].includes(await page.getAttribute("#Edit1", "inputmode") ?? ""));
            await page.tap("#Edit1");
            await page.keyboard.type("1e2");
            await page.tap("#Button1");
            const fields = () => page.evaluate(() => ["Edit1", "Edit2", "Edit3", "Edit4"].map((id) => document.getElementById(id).value));
            assert.deepEqual(await fields(), ["1e2", "10.72", "257.20", "93878.60"]);
            assert.equal(await page.locator("dialog[open]").count(), 0);
            // A warning: its box within the screen, its OK large enough for
            // a finger and closed by a tap.
            await page.tap("#Edit1");
            await page.keyboard.press("Control+A");
            await page.keyboard.press("Delete");
            await page.tap("#Button1");
            const box = await page.locator("dialog[open]").boundingBox();
            const ok = await page.locator("dialog[open] button").boundingBox();
            assert.ok(box.x >= 0 && box.x + box.width <= 360, `box at ${box.x}, ${box.width} wide`);
            assert.ok(ok.width >= 24 && ok.height >= 24, `OK: ${ok.width} x ${ok.height}`);
            await page.tap("dialog[open] button");
            assert.equal(await page.locator("dialog[open]").count(), 0);
            assert.deepEqual(await fields(), ["", "10.72", "257.20", "93878.60"]);
        } finally {
            await context.close();
        }
    });
});

describe("the window on a desktop screen and on paper", () => {
    test("a desktop screen draws it at its design size; paper half as large again, alone and in its colours", async () => {
        const {context, page} = await open({viewport: {width: 1280, height: 800}});
        try {
            const screen = await measure(page);
            assert.equal(screen.unit, 1);
            assert.deepEqual(screen.client.slice(2), [FORM.clientWidth, FORM.clientHeight]);
            assertScaled(screen);
            await page.fill("#Edit1", "");
            await page.click("#Button1");
            assert.equal(await page.locator("dialog[open]").count(), 1);
            await page.emulateMedia({media: "print"});
            const paper = await measure(page);
            assert.equal(paper.unit, 1.5);
            assertScaled(paper);
            const look = await page.evaluate(() => ({
                page: getComputedStyle(document.documentElement).backgroundColor,
                colours: getComputedStyle(document.getElementById("Edit1")).printColorAdjust,
                box: getComputedStyle(document.querySelector("dialog[open]")).display,
            }));
            assert.deepEqual(look, {page: "rgba(0, 0, 0, 0)", colours: "exact", box: "none"});
            // A4 at 96 pixels per inch, less the printer's usual margins.
            assert.ok(paper.window[2] <= 700, `window ${paper.window[2]} wide on paper`);
        } finally {
            await context.close();
        }
    });
});

describe("text spacing (WCAG 2.1, 1.4.12)", () => {
    // The spacing the criterion asks a page to survive, as a user's style
    // sheet gives it.
    const SPACING = "* { line-height: 1.5 !important; letter-spacing: 0.12em !important; word-spacing: 0.16em !important; }" +
                    " p { margin-bottom: 2em !important; }";
    // Every text of the window that is cut, hidden or out of reach, as
    // "id: what"; none is an empty list.
    const cutTexts = (page) => page.evaluate(() => {
        const found = [];
        const textBox = (element) => {
            const range = document.createRange();
            range.selectNodeContents(element);
            return range.getBoundingClientRect();
        };
        const within = (inner, outer) => inner.left >= outer.left - 0.5 && inner.right <= outer.right + 0.5 &&
                                         inner.top >= outer.top - 0.5 && inner.bottom <= outer.bottom + 0.5;
        const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        const client = document.querySelector("#Form1 .client");
        const area = client.getBoundingClientRect();
        const controls = [...client.children];
        for (const label of client.querySelectorAll(".label")) {
            const text = textBox(label);
            if (!within(text, area)) found.push(`${label.id}: outside the client area`);
            if (text.left < 0 || text.right > innerWidth) found.push(`${label.id}: outside the screen`);
            for (const other of controls) {
                if (other !== label && overlaps(text, other.getBoundingClientRect())) found.push(`${label.id}: under ${other.id}`);
            }
            const top = document.elementFromPoint((text.left + text.right) / 2, (text.top + text.bottom) / 2);
            if (top?.closest(".label") !== label) found.push(`${label.id}: covered by ${top?.id}`);
        }
        for (const boxed of [document.querySelector("#Form1 .caption"), document.getElementById("Button1")]) {
            if (!within(textBox(boxed), boxed.getBoundingClientRect())) found.push(`${boxed.id}: cut by its box`);
        }
        for (const field of client.querySelectorAll(".edit")) {
            if (field.scrollWidth > field.clientWidth) found.push(`${field.id}: text wider than the field`);
        }
        if (document.documentElement.scrollWidth > innerWidth) found.push("the page scrolls sideways");
        return found;
    });
    const frames = (page) => page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(() => drawn()))));

    const screens = [
        ["a desktop screen", {viewport: {width: 1280, height: 800}}],
        ["a 360-pixel phone", phone(360, 740)],
    ];
    for (const [where, screen] of screens) {
        test(`on ${where} every caption, field text and button text is whole with the spacing, and the window as designed without`, async () => {
            // The spacing is the user's own style sheet, which the site's
            // policy does not govern.
            const {context, page} = await open({...screen, bypassCSP: true});
            try {
                await page.fill("#Edit1", "36");
                await page.click("#Button1");
                const designed = await measure(page);
                assert.deepEqual(await cutTexts(page), [], "before the spacing");
                const sheet = await page.addStyleTag({content: SPACING});
                await frames(page);
                assert.deepEqual(await cutTexts(page), [], "with the spacing");
                // The widest results: the power and the day's energy of an
                // overflow, written before its error box.
                await page.fill("#Edit1", "7.5e13");
                await page.click("#Button1");
                await page.keyboard.press("Escape");
                assert.deepEqual(await cutTexts(page), [], "with the spacing, after an overflow");
                await page.fill("#Edit1", "36");
                await page.click("#Button1");
                const spaced = await page.evaluate(() => parseFloat(getComputedStyle(document.getElementById("Label3")).letterSpacing));
                assert.ok(spaced > 1, `letter spacing ${spaced}`);
                // Without it again: every rectangle as before.
                await sheet.evaluate((style) => style.remove());
                await frames(page);
                const again = await measure(page);
                assert.deepEqual([again.client, again.controls], [designed.client, designed.controls]);
                assertScaled(again);
            } finally {
                await context.close();
            }
        });
    }
});
