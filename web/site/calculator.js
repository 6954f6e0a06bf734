// SPDX-License-Identifier: MIT
// The calculation of one press, on top of the WebAssembly module: used by
// the page and, under Node.js, by the tests.
"use strict";

(function (root) {
    const encoder = new TextEncoder();

    // The outcomes, in the module's numbering.
    const OUTCOMES = ["computed", "empty", "malformed", "overflow"];

    /// Wraps an instantiated module. calculate(speed) runs one press on the
    /// speed text and returns {outcome, power, day, year, warning}: outcome
    /// is "computed", "empty", "malformed" or "overflow"; each text is a
    /// string, or null when the press did not produce it.
    /// Example: calculate("36") gives {outcome: "computed", power: "0.50",
    /// day: "12.00", year: "4380.00", warning: null}.
    function wrap(module) {
        const text = (which) => {
            const pointer = module._eolica_text(which);
            return pointer === 0 ? null : module.UTF8ToString(pointer);
        };
        return {
            calculate(speed) {
                // A lone surrogate becomes U+FFFD here, which the code page
                // turns into "?", as it does any character it cannot hold.
                const bytes = encoder.encode(String(speed));
                const pointer = module._malloc(Math.max(bytes.length, 1));
                if (pointer === 0) throw new RangeError("Out of memory");
                try {
                    module.HEAPU8.set(bytes, pointer);
                    const outcome = module._eolica_calculate(pointer, bytes.length);
                    return {outcome: OUTCOMES[outcome], power: text(0), day: text(1), year: text(2),
                            warning: text(3)};
                } finally {
                    module._free(pointer);
                }
            },
        };
    }

    /// Loads the module (a promise of the calculator above). `factory` is
    /// the module's loader, createEolicaModule; `options` go to it.
    function load(factory, options) {
        return factory(options || {}).then(wrap);
    }

    if (typeof module === "object" && module.exports) {
        module.exports = {load};
    } else {
        root.EolicaCalculator = {load};
    }
})(typeof self === "object" ? self : globalThis);
