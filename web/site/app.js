// SPDX-License-Identifier: MIT
// The calculator window's behaviour: the tab order, the selection on
// keyboard entry, the button, and the warning and error boxes.
"use strict";

(function () {
    const byId = (id) => document.getElementById(id);
    const edits = [byId("Edit1"), byId("Edit2"), byId("Edit3"), byId("Edit4")];
    const [edit1, edit2, edit3, edit4] = edits;
    const button1 = byId("Button1");
    // The focus goes round these, and only these, with Tab and Shift+Tab, in
    // the form's tab order.
    const tabOrder = [...document.querySelectorAll("[data-tab-order]")]
        .sort((a, b) => Number(a.dataset.tabOrder) - Number(b.dataset.tabOrder));
    const warningBox = byId("Warning");
    const errorBox = byId("Error");
    const spoken = byId("Results");

    // A site served with a policy that forbids WebAssembly cannot calculate:
    // the page says so where the window is, instead of doing nothing.
    document.addEventListener("securitypolicyviolation", (event) => {
        if (event.blockedURI === "wasm-eval") byId("Unusable").hidden = false;
    });

    // The calculation: loaded at once; null until it is ready, and again
    // while a fresh one loads after a failure.
    let calculator = null;
    let loading = null;
    let pressWaiting = false;
    // The module is held in the page; a browser that cannot compile it there
    // fetches eolica.wasm instead, and gives up after a few seconds without
    // it (a network that takes the connection and says nothing): a second
    // more than the site's worker waits before it answers with its copy.
    const embedded = byId("eolica-wasm");
    const FETCH_PATIENCE_MS = 4000;
    async function fetchModule() {
        // (A browser without AbortSignal.timeout waits as long as it takes.)
        const signal = typeof AbortSignal.timeout === "function" ? AbortSignal.timeout(FETCH_PATIENCE_MS) : undefined;
        const response = await fetch("eolica.wasm", {signal});
        if (!response.ok) throw new Error(`eolica.wasm: ${response.status}`);
        return new Uint8Array(await response.arrayBuffer());
    }
    function load() {
        const module = new Promise((resolve) => {
            resolve(EolicaCalculator.loadNow(createEolicaModule, EolicaCalculator.fromBase64(embedded.textContent.trim())));
        }).catch(() => fetchModule().then((bytes) => EolicaCalculator.load(createEolicaModule, {wasmBinary: bytes})));
        loading = module.then((loaded) => {
            calculator = loaded;
            performance.mark("eolica-ready");
            keepOffline();
            if (pressWaiting) {
                pressWaiting = false;
                press();
            }
        }, () => {
            // Tried again at the next press.
            loading = null;
            if (pressWaiting) {
                pressWaiting = false;
                report(errorTexts.loading);
            }
        });
    }

    // The site's copy for use without a network, made once the page answers
    // presses, so as not to slow it down.
    let keeping = false;
    function keepOffline() {
        if (keeping || !("serviceWorker" in navigator) || location.protocol === "file:") return;
        keeping = true;
        navigator.serviceWorker.register("sw.js").catch(() => {});
    }

    // The box that was shown last, and the control that had the focus
    // before it.
    let shownBox = null;
    let focusBeforeBox = null;

    // Shows a box with its message. The error box reads out `results`, the
    // results the press wrote before the error (see spokenResults), after
    // its message as its description, and does not draw them; a warning
    // comes with no results.
    function showBox(box, text, results = "") {
        box.querySelector(".message").textContent = text;
        if (box === errorBox) byId("Error-results").textContent = results;
        silence();
        focusBeforeBox = tabOrder.includes(document.activeElement) ? document.activeElement : edit1;
        shownBox = box;
        box.showModal();
        box.querySelector("button").focus();
    }

    // Ends the shown box's turn once it is closed: the focus goes back where
    // it was. The browser queues the box's close event, so a key pressed
    // right after Esc can come first; every key and press therefore settles
    // the box before it looks at it, and the close event only settles what
    // is left.
    function settleBox() {
        if (!shownBox || shownBox.open) return;
        shownBox = null;
        const back = focusBeforeBox;
        focusBeforeBox = null;
        if (back) back.focus();
    }
    const boxIsOpen = () => {
        settleBox();
        return shownBox !== null;
    };

    for (const box of [warningBox, errorBox]) {
        // OK, Enter on OK and Esc all close the box.
        box.querySelector("button").addEventListener("click", () => {
            box.close();
            settleBox();
        });
        box.addEventListener("close", settleBox);
    }

    // An error that ends a press: the error box, captioned with the program's
    // name, with one of its texts, which the page was written with: each
    // outcome's error under the outcome's word, and the page's own (loading,
    // memory), each {text, lang}.
    const errorTexts = JSON.parse(byId("Error-texts").textContent);
    function report(error, results = "") {
        errorBox.querySelector(".message").lang = error.lang;
        showBox(errorBox, error.text, results);
    }

    // What screen readers hear of a press. The results it wrote, each after
    // its caption ("" for none).
    const captions = [edit2, edit3, edit4].map((field) => field.labels[0].textContent.trim() + " ");
    function spokenResults(texts) {
        let line = "";
        texts.forEach((text, at) => {
            if (text !== null) line += (line ? ", " : "") + captions[at] + text.trim();
        });
        return line;
    }
    // A press with no box says its results on the status line, which is read
    // out when its text changes: every other press ends it with a no-break
    // space, so that each press is read once. A press with a box says them
    // through the box, and empties the status line: a box hides the rest of
    // the page from screen readers, and a text left on the line would be
    // read out again when the box closes.
    let spokenEnd = "";
    function speak(line) {
        if (!line) return;
        spokenEnd = spokenEnd ? "" : "\u00a0";
        spoken.textContent = line + spokenEnd;
    }
    function silence() {
        spoken.textContent = "";
        spokenEnd = "";
    }

    // One press of the button: the results the calculation got to are written
    // before its warning or error is shown.
    function press() {
        if (boxIsOpen()) return;
        if (!calculator) {
            pressWaiting = true;
            if (!loading) load();
            return;
        }
        let result;
        try {
            result = calculator.calculate(edit1.value);
        } catch (error) {
            // The module may be unusable after a failure (memory): a fresh
            // one is loaded for the next press, and this one is reported.
            calculator = null;
            load();
            report(errorTexts.memory);
            return;
        }
        if (result.power !== null) edit2.value = result.power;
        if (result.day !== null) edit3.value = result.day;
        if (result.year !== null) edit4.value = result.year;
        const results = spokenResults([result.power, result.day, result.year]);
        const error = errorTexts[result.outcome];
        if (error) {
            report(error, results);
        } else if (result.warning !== null) {
            showBox(warningBox, result.warning);
        } else {
            speak(results);
        }
    }

    // Moves the focus to a control as the keyboard does: a field's whole
    // text is selected.
    function enter(control) {
        control.focus();
        if (control !== button1) control.select();
    }

    document.addEventListener("keydown", (event) => {
        if (boxIsOpen()) {
            // The box's OK is its only control.
            if (event.key === "Tab") event.preventDefault();
            return;
        }
        if (event.key === "Tab" && !event.ctrlKey && !event.altKey && !event.metaKey) {
            event.preventDefault();
            const count = tabOrder.length;
            const at = tabOrder.indexOf(document.activeElement);
            const next = at < 0 ? (event.shiftKey ? count - 1 : 0) : (at + (event.shiftKey ? count - 1 : 1)) % count;
            enter(tabOrder[next]);
        } else if (event.key === "Enter") {
            // Enter runs the calculation only on the button itself, and only
            // without Shift, Ctrl or Alt; in a field it does nothing.
            if (event.target === button1) {
                event.preventDefault();
                if (!event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey && !event.repeat) press();
            } else if (edits.includes(event.target)) {
                event.preventDefault();
            }
        }
    }, true);

    button1.addEventListener("click", () => {
        button1.focus();
        press();
    });

    // Only the fields and the button take the focus: a click anywhere else,
    // captions included, leaves it where it is.
    document.addEventListener("mousedown", (event) => {
        if (!(event.target instanceof Element) || !event.target.closest("input, button")) event.preventDefault();
    }, true);
    for (const label of document.querySelectorAll(".label")) {
        label.addEventListener("click", (event) => event.preventDefault());
    }

    // The window's texts, laid out at the form's rectangles while they fit
    // there. Wider text (a user's letter and word spacing, a larger font)
    // that would run past the client area or over another control turns
    // the window into a column, each caption above its field, as tall as
    // it needs and wrapped to the width; it turns back when the texts fit
    // again. The label's inner box follows its text's size, so a change of
    // it is seen at the next layout, before it is drawn.
    const window1 = document.querySelector(".window");
    const client = window1.querySelector(".client");
    const captionBoxes = [...client.querySelectorAll(".label > span")];
    const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    function textsFit() {
        const area = client.getBoundingClientRect();
        const controls = [...client.children].map((control) => control.getBoundingClientRect());
        return captionBoxes.every((box) => {
            const range = document.createRange();
            range.selectNodeContents(box);
            const text = range.getBoundingClientRect();
            const label = box.parentElement;
            return text.left >= area.left && text.right <= area.right && text.top >= area.top && text.bottom <= area.bottom &&
                [...client.children].every((other, at) => other === label || !overlaps(text, controls[at]));
        });
    }
    function fitTexts() {
        window1.classList.remove("column");
        if (!textsFit()) window1.classList.add("column");
    }
    if ("ResizeObserver" in window) {
        const watch = new ResizeObserver(fitTexts);
        for (const box of captionBoxes) watch.observe(box);
    }

    load();
    // The speed field takes the focus at the first frame: by its autofocus,
    // or here where the browser skips that. Focusing it now would force the
    // page's first style and layout while the page is still being read,
    // before the calculation is ready.
    requestAnimationFrame(() => {
        if (!tabOrder.includes(document.activeElement) && !boxIsOpen()) enter(edit1);
    });

})();
