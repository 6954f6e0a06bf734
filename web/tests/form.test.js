// SPDX-License-Identifier: MIT
// The page against the form library's description of the window (the same
// table the Qt and Win32 windows are built from or checked against),
// exported as JSON by form/form-json.cpp compiled natively: at a desktop
// viewport, the window's caption, its client size, each control's kind,
// rectangle and caption, the tab order and the warning box's caption.
"use strict";

const assert = require("node:assert/strict");
const {after, before, describe, test} = require("node:test");
const {formDescription, launchBrowser, serveSite} = require("./harness.js");

let form;
let browser;
let server;
let page;

before(async () => {
    form = formDescription();
    server = await serveSite();
    browser = await launchBrowser();
    page = await browser.context.newPage();
    await page.setViewportSize({width: 1024, height: 768});
    await page.goto(server.origin + "/");
    await page.waitForFunction(() => performance.getEntriesByName("eolica-ready").length > 0);
});

after(async () => {
    await browser?.close();
    await server?.close();
});

describe("the page follows the form's description", () => {
    test("the window's caption and client size", async () => {
        assert.equal(await page.title(), form.caption);
        assert.equal(await page.textContent(`#${form.name} .caption`), form.caption);
        const client = await page.locator(`#${form.name} .client`).boundingBox();
        assert.deepEqual([client.width, client.height], [form.clientWidth, form.clientHeight]);
    });

    test("every control of the table, of its kind, at its rectangle, with its caption", async () => {
        const client = await page.locator(`#${form.name} .client`).boundingBox();
        const tags = {label: "LABEL", edit: "INPUT", button: "BUTTON"};
        for (const control of form.controls) {
            const element = page.locator(`#${form.name} .client #${control.name}`);
            assert.equal(await element.count(), 1, control.name);
            assert.equal(await element.evaluate((e) => e.tagName), tags[control.kind], control.name);
            const box = await element.boundingBox();
            assert.deepEqual([box.x - client.x, box.y - client.y, box.width, box.height],
                             [control.left, control.top, control.width, control.height], control.name);
            const caption = control.kind === "edit" ? await element.inputValue() : await element.textContent();
            assert.equal(caption, control.caption, control.name);
        }
        // Nothing in the client area beyond the table's controls.
        const ids = await page.evaluate((name) =>
            [...document.querySelectorAll(`#${name} .client > *`)].map((e) => e.id).sort(), form.name);
        assert.deepEqual(ids, form.controls.map((c) => c.name).sort());
    });

    test("Tab moves round the controls in the table's tab order", async () => {
        const order = form.controls.filter((c) => c.tabOrder !== null)
            .sort((a, b) => a.tabOrder - b.tabOrder).map((c) => c.name);
        await page.focus(`#${order[0]}`);
        const visited = [];
        for (let i = 0; i < order.length; i++) {
            await page.keyboard.press("Tab");
            visited.push(await page.evaluate(() => document.activeElement?.id ?? null));
        }
        assert.deepEqual(visited, [...order.slice(1), order[0]]);
    });

    test("the warning box's caption", async () => {
        assert.equal(await page.textContent("#Warning .caption"), form.warningCaption);
    });
});
