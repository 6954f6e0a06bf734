// SPDX-License-Identifier: MIT
// The page in Chromium, driven with real key and mouse events: the window,
// its keyboard, the calculation's results, warnings and errors, and the
// site's offline copy.
"use strict";

const assert = require("node:assert/strict");
const {after, before, beforeEach, describe, test} = require("node:test");
const {serveSite, launchBrowser, openPage, whenReady} = require("./harness.js");

let server;
let browser;
let page;

before(async () => {
    server = await serveSite();
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    await server?.close();
});

beforeEach(async () => {
    for (const open of browser.context.pages()) await open.close();
    page = await openPage(browser.context, server.origin);
});

const fields = () => page.evaluate(() => ["Edit1", "Edit2", "Edit3", "Edit4"].map((id) => document.getElementById(id).value));
const focused = () => page.evaluate(() => document.activeElement?.id ?? null);
// The open box: its id, caption, message and the label of its buttons.
const openBox = () => page.evaluate(() => {
    const box = document.querySelector("dialog[open]");
    return box && {id: box.id, caption: box.querySelector(".caption").textContent,
                   text: box.querySelector(".message").textContent,
                   buttons: [...box.querySelectorAll("button")].map((button) => button.textContent)};
});

// Replaces a field's text as the user does: click, select all, type.
async function typeInto(id, text) {
    await page.click(`#${id}`);
    await page.keyboard.press("Control+A");
    await page.keyboard.press("Delete");
    if (text) await page.keyboard.type(text);
}

// Puts user texts in the result fields, to see which ones a press writes.
async function markResults() {
    await typeInto("Edit2", "a");
    await typeInto("Edit3", "b");
    await typeInto("Edit4", "c");
}

describe("the window", () => {
    test("starts with empty fields, the focus in the speed field and the designed captions", async () => {
        assert.equal(await page.title(), "calcolo energia eolica");
        assert.equal(await page.textContent("#Form1 .caption"), "calcolo energia eolica");
        assert.deepEqual(await fields(), ["", "", "", ""]);
        assert.equal(await focused(), "Edit1");
        assert.equal(await page.textContent("#Button1"), "calcola");
        const captions = await page.evaluate(() => [1, 2, 3, 4].map((n) => document.getElementById(`Label${n}`).textContent));
        assert.deepEqual(captions, ["velocità(km/h)", "potenza(kw)", "energia 1 giorno(kwh) ", "energia 1 anno(kwh)"]);
        assert.equal(await openBox(), null);
    });

    test("has a 300 x 132 client area with every control at its place and size", async () => {
        const client = await page.locator("#Form1 .client").boundingBox();
        assert.deepEqual([client.width, client.height], [300, 132]);
        const layout = {
            Edit1: [88, 24, 65, 21], Edit2: [88, 72, 65, 21], Edit3: [184, 24, 65, 21], Edit4: [184, 72, 65, 21],
            Button1: [8, 40, 75, 25],
            Label1: [88, 8, 68, 13], Label2: [88, 56, 58, 13], Label3: [184, 8, 105, 13], Label4: [184, 56, 97, 13],
        };
        for (const [id, expected] of Object.entries(layout)) {
            const box = await page.locator(`#${id}`).boundingBox();
            assert.deepEqual([box.x - client.x, box.y - client.y, box.width, box.height], expected, id);
        }
    });

    test("names each field by its caption", async () => {
        const names = {Edit1: "velocità(km/h)", Edit2: "potenza(kw)", Edit3: "energia 1 giorno(kwh)", Edit4: "energia 1 anno(kwh)"};
        for (const [id, name] of Object.entries(names)) {
            assert.equal(await page.getByRole("textbox", {name, exact: true}).getAttribute("id"), id);
        }
        assert.equal(await page.getByRole("button", {name: "calcola", exact: true}).getAttribute("id"), "Button1");
    });
});

describe("the calculation", () => {
    test("36 gives 0.50, 12.00 and 4380.00 on a click, and the speed stays as typed", async () => {
        await markResults();
        await typeInto("Edit1", "36");
        await page.click("#Button1");
        assert.deepEqual(await fields(), ["36", "0.50", "12.00", "4380.00"]);
        assert.equal(await openBox(), null);
        assert.equal(await focused(), "Button1");
    });

    test("Enter on the button calculates, with Shift, Ctrl or Alt it does not", async () => {
        await typeInto("Edit1", "72");
        await page.keyboard.press("Tab");
        await page.keyboard.press("Tab");
        assert.equal(await focused(), "Button1");
        for (const chord of ["Shift+Enter", "Control+Enter", "Alt+Enter"]) {
            await page.keyboard.press(chord);
            assert.deepEqual(await fields(), ["72", "", "", ""], chord);
        }
        await page.keyboard.press("Enter");
        assert.deepEqual(await fields(), ["72", "4.00", "96.00", "35040.00"]);
    });

    test("Enter in a field does nothing", async () => {
        await typeInto("Edit1", "36");
        for (const id of ["Edit1", "Edit2", "Edit3", "Edit4"]) {
            await page.click(`#${id}`);
            await page.keyboard.press("Enter");
            assert.equal(await openBox(), null, id);
            assert.equal(await focused(), id);
        }
        assert.deepEqual(await fields(), ["36", "", "", ""]);
    });

    const warnings = [
        ["an empty speed", "", "Inserire la velocità del vento in km/h"],
        ["a malformed speed", "7,5", "Inserire in modo corretto la velocità del vento in km/h"],
    ];
    for (const [what, speed, message] of warnings) {
        for (const key of ["Enter", "Escape"]) {
            test(`${what} shows its warning, closed by ${key}, and changes no field`, async () => {
                await markResults();
                await typeInto("Edit1", speed);
                await page.click("#Button1");
                assert.deepEqual(await openBox(), {id: "Warning", caption: "Warning", text: message, buttons: ["OK"]});
                const dialog = page.getByRole("alertdialog", {name: "Warning"});
                assert.equal(await dialog.getAttribute("aria-describedby"), "Warning-text");
                await page.keyboard.press(key);
                assert.equal(await openBox(), null);
                assert.deepEqual(await fields(), [speed, "a", "b", "c"]);
                assert.equal(await focused(), "Button1");
                // The focus is back on the button: Enter presses it again.
                await page.keyboard.press("Enter");
                assert.equal((await openBox())?.text, message);
                await page.click("dialog[open] button");
                assert.equal(await openBox(), null);
            });
        }
    }

    test("1e20 shows the overflow error and changes no field; the window goes on", async () => {
        await markResults();
        await typeInto("Edit1", "1e20");
        await page.click("#Button1");
        assert.deepEqual(await openBox(), {id: "Error", caption: "eolica", text: "Floating point overflow.", buttons: ["OK"]});
        assert.ok(await page.getByRole("alertdialog", {name: "eolica"}).isVisible());
        assert.deepEqual(await fields(), ["1e20", "a", "b", "c"]);
        await page.click("dialog[open] button");
        assert.equal(await openBox(), null);
        assert.equal(await focused(), "Button1");
        await typeInto("Edit1", "36");
        await page.click("#Button1");
        assert.deepEqual(await fields(), ["36", "0.50", "12.00", "4380.00"]);
    });

    test("a press made at once after the box is closed gets its answer", async () => {
        // Both clicks in one task: the browser's close event for the box
        // comes after the second press.
        await typeInto("Edit1", "");
        await page.click("#Button1");
        for (const second of ["", "36"]) {
            const shown = await page.evaluate((speed) => {
                document.querySelector("dialog[open] button").click();
                document.getElementById("Edit1").value = speed;
                document.getElementById("Button1").click();
                return document.querySelector("dialog[open] .message")?.textContent ?? null;
            }, second);
            assert.equal(shown, second ? null : "Inserire la velocità del vento in km/h");
        }
        assert.deepEqual(await fields(), ["36", "0.50", "12.00", "4380.00"]);
        assert.equal(await focused(), "Button1");
    });

    test("7.5e13 writes the power and the day's energy, then shows the overflow error", async () => {
        await markResults();
        await typeInto("Edit1", "7.5e13");
        await page.click("#Button1");
        assert.deepEqual(await fields(), ["7.5e13", " 4.5E+0036", " 1.1E+0038", "c"]);
        assert.equal((await openBox())?.text, "Floating point overflow.");
        await page.keyboard.press("Enter");
        assert.equal(await openBox(), null);
    });
});

describe("the keyboard", () => {
    test("Tab and Shift+Tab go round the fields and the button only", async () => {
        const forward = [];
        for (let i = 0; i < 5; ++i) {
            await page.keyboard.press("Tab");
            forward.push(await focused());
        }
        assert.deepEqual(forward, ["Edit2", "Button1", "Edit3", "Edit4", "Edit1"]);
        const backward = [];
        for (let i = 0; i < 5; ++i) {
            await page.keyboard.press("Shift+Tab");
            backward.push(await focused());
        }
        assert.deepEqual(backward, ["Edit4", "Edit3", "Button1", "Edit2", "Edit1"]);
    });

    test("entering a field from the keyboard selects its whole text", async () => {
        await typeInto("Edit2", "testo scritto");
        await page.click("#Edit1");
        await page.keyboard.press("Tab");
        const selection = () => page.evaluate(() => {
            const field = document.activeElement;
            return [field.id, field.selectionStart, field.selectionEnd];
        });
        assert.deepEqual(await selection(), ["Edit2", 0, 13]);
        // Back from the button: the caret a click put in the text gives way
        // to the whole text selected again.
        await page.click("#Edit2");
        await page.keyboard.press("Tab");
        await page.keyboard.press("Shift+Tab");
        assert.deepEqual(await selection(), ["Edit2", 0, 13]);
        // Typing replaces the selected text.
        await page.keyboard.type("9");
        assert.equal((await fields())[1], "9");
    });

    test("a click outside the controls leaves the focus where it is", async () => {
        await page.click("#Edit3");
        await page.click("#Label1");
        await page.click("#Form1 .caption");
        await page.mouse.click(20, 200);
        assert.equal(await focused(), "Edit3");
    });

    test("while a box is open nothing else takes input, and the focus comes back afterwards", async () => {
        await typeInto("Edit1", "abc");
        await page.click("#Button1");
        assert.equal((await openBox())?.id, "Warning");
        const edit1 = await page.locator("#Edit1").boundingBox();
        await page.mouse.click(edit1.x + 5, edit1.y + 5);
        await page.keyboard.type("9");
        await page.keyboard.press("Tab");
        await page.keyboard.press("Tab");
        const button = await page.locator("#Button1").boundingBox();
        await page.mouse.click(button.x + 5, button.y + 5);
        assert.deepEqual(await fields(), ["abc", "", "", ""]);
        assert.equal((await openBox())?.id, "Warning");
        assert.equal(await page.evaluate(() => document.activeElement.closest("dialog")?.id), "Warning");
        await page.keyboard.press("Escape");
        assert.equal(await openBox(), null);
        assert.equal(await focused(), "Button1");
        // A box opened from the keyboard gives the focus back to the button too.
        await page.click("#Edit4");
        await page.keyboard.press("Shift+Tab");
        await page.keyboard.press("Shift+Tab");
        await page.keyboard.press("Enter");
        assert.equal((await openBox())?.id, "Warning");
        await page.keyboard.press("Enter");
        assert.equal(await focused(), "Button1");
    });
});

describe("long and strange input", () => {
    // Pasted through the clipboard with Ctrl+V, as a person does.
    async function paste(text) {
        await page.evaluate((value) => navigator.clipboard.writeText(value), text);
        await page.click("#Edit1");
        await page.keyboard.press("Control+A");
        await page.keyboard.press("Control+V");
    }

    before(async () => {
        await browser.context.grantPermissions(["clipboard-read", "clipboard-write"], {origin: server.origin});
    });

    const cases = [
        ["a million digits", "7".repeat(1_000_000), {id: "Error", text: "Floating point overflow."}],
        ["a million letters", "x".repeat(1_000_000), {id: "Warning", text: "Inserire in modo corretto la velocità del vento in km/h"}],
        ["characters outside the code page", "３６\u{1F32C}", {id: "Warning", text: "Inserire in modo corretto la velocità del vento in km/h"}],
    ];
    for (const [what, text, box] of cases) {
        test(`${what} pasted into the speed field get an answer, and the page goes on`, async () => {
            await paste(text);
            assert.equal(await page.evaluate(() => document.getElementById("Edit1").value.length), text.length);
            await page.click("#Button1");
            const shown = await openBox();
            assert.deepEqual({id: shown?.id, text: shown?.text}, box);
            await page.keyboard.press("Enter");
            await typeInto("Edit1", "36");
            await page.click("#Button1");
            assert.deepEqual(await fields(), ["36", "0.50", "12.00", "4380.00"]);
        });
    }
});

describe("the site", () => {
    test("asks nothing of other origins, and works offline once visited", async () => {
        // A server of its own, stopped in the middle of the test.
        const own = await serveSite();
        const requested = [];
        browser.context.on("request", (request) => requested.push(request.url()));
        try {
            const visit = await browser.context.newPage();
            await visit.goto(own.origin + "/");
            await visit.evaluate(() => navigator.serviceWorker.ready);
            // (waitForFunction takes the promise of an async check as true
            // at once: the check is asked here until it holds.)
            for (const deadline = Date.now() + 15000; ;) {
                const kept = await visit.evaluate(async () => {
                    const name = (await caches.keys()).find((cache) => cache.startsWith("eolica-"));
                    return name !== undefined && (await (await caches.open(name)).keys()).length >= 7;
                });
                if (kept) break;
                assert.ok(Date.now() < deadline, "the site's worker kept no copy of the site");
                await new Promise((resolve) => setTimeout(resolve, 100));
            }
            const manifest = await visit.evaluate(async () => {
                const link = document.querySelector("link[rel=manifest]");
                const data = await (await fetch(link.href)).json();
                const icons = await Promise.all(data.icons.map(async (icon) => (await fetch(icon.src)).status));
                return {name: data.name, start: data.start_url, display: data.display, icons};
            });
            assert.deepEqual(manifest, {name: "calcolo energia eolica", start: "./", display: "standalone",
                                        icons: [200, 200, 200, 200, 200, 200]});
            await own.close();
            await visit.reload();
            await whenReady(visit);
            await visit.keyboard.type("36");
            await visit.click("#Button1");
            const results = await visit.evaluate(() => ["Edit2", "Edit3", "Edit4"].map((id) => document.getElementById(id).value));
            assert.deepEqual(results, ["0.50", "12.00", "4380.00"]);
            await visit.close();
        } finally {
            await own.close();
        }
        const foreign = requested.filter((url) => !url.startsWith(server.origin + "/") && !url.startsWith(own.origin + "/"));
        assert.deepEqual(foreign, []);
    });

    test("answers from the page alone: a visit asks for no module", async () => {
        const own = await serveSite();
        const visit = await browser.context.newPage();
        const requested = [];
        visit.on("request", (request) => requested.push(new URL(request.url()).pathname));
        try {
            await visit.goto(own.origin + "/");
            await whenReady(visit);
            await visit.keyboard.type("36");
            await visit.click("#Button1");
            const results = await visit.evaluate(() => ["Edit2", "Edit3", "Edit4"].map((id) => document.getElementById(id).value));
            assert.deepEqual(results, ["0.50", "12.00", "4380.00"]);
            assert.ok(requested.includes("/"), requested.join(" "));
            assert.ok(!requested.some((name) => name.endsWith(".wasm")), requested.join(" "));
        } finally {
            await visit.close();
            await own.close();
        }
    });

    test("a calculation that cannot be loaded is reported at the press, and the next press loads it", async () => {
        const own = await serveSite();
        const visit = await browser.context.newPage();
        visit.on("pageerror", (error) => assert.fail(`error on the page: ${error.message}`));
        try {
            // A browser that compiles no module on the page's thread: the page
            // falls back to fetching eolica.wasm, which fails first. The
            // context's route also stops the requests of the site's service
            // worker.
            await visit.addInitScript(() => {
                WebAssembly.Module = function () {
                    throw new RangeError("WebAssembly.Module(): the module is too large for this thread");
                };
            });
            await browser.context.route("**/eolica.wasm", (route) => route.abort());
            await visit.goto(own.origin + "/");
            await visit.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => drawn())));
            await visit.keyboard.type("36");
            assert.equal(await visit.inputValue("#Edit1"), "36");
            await visit.click("#Button1");
            const box = visit.locator("dialog[open]");
            await box.waitFor();
            assert.equal(await box.locator(".message").textContent(), "Impossibile caricare il calcolo.");
            assert.equal(await box.locator(".message").getAttribute("lang"), "it");
            await browser.context.unroute("**/eolica.wasm");
            // Enter on OK closes the box and gives the focus back to the
            // button; Enter on the button presses it again.
            await visit.keyboard.press("Enter");
            assert.equal(await visit.locator("dialog[open]").count(), 0);
            assert.equal(await visit.evaluate(() => document.activeElement?.id), "Button1");
            await visit.keyboard.press("Enter");
            // Either the results or a box: whichever comes, the test says what it got.
            await visit.waitForFunction(() => document.getElementById("Edit4").value !== "" || document.querySelector("dialog[open]"));
            const shown = await visit.evaluate(() => ({
                fields: ["Edit1", "Edit2", "Edit3", "Edit4"].map((id) => document.getElementById(id).value),
                box: document.querySelector("dialog[open] .message")?.textContent ?? null,
            }));
            assert.deepEqual(shown, {fields: ["36", "0.50", "12.00", "4380.00"], box: null});
        } finally {
            await browser.context.unroute("**/eolica.wasm");
            await visit.close();
            await own.close();
        }
    });
});
