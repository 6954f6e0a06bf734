// SPDX-License-Identifier: MIT
// The calculation of one press, on top of the WebAssembly module: used by
// the page and, under Node.js, by the tests.
"use strict";

(function (root) {
    const encoder = new TextEncoder();

    /// Wraps an instantiated module. calculate(speed) runs one press on the
    /// speed text and returns {outcome, power, day, year, warning, error}:
    /// outcome is the outcome's word, from the module's outcome table; each
    /// other text is a string, or null when the press did not produce it
    /// (warning for the warning box, error for the error box).
    /// Example: calculate("36") gives {outcome: "ok", power: "0.50",
    /// day: "12.00", year: "4380.00", warning: null, error: null}.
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
                    module._eolica_calculate(pointer, bytes.length);
                    return {outcome: text(5), power: text(0), day: text(1), year: text(2),
                            warning: text(3), error: text(4)};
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

    /// Loads the module from its bytes (a Uint8Array) without waiting:
    /// compiled and instantiated before this returns, so the promise (of
    /// the calculator above) settles at the next microtask checkpoint. It
    /// is rejected if the browser cannot compile or instantiate the module
    /// here, e.g. one that allows only small modules to be compiled on the
    /// page's thread.
    /// Example: loadNow(createEolicaModule, bytes).then((c) => c.calculate("36").year)
    /// gives "4380.00".
    function loadNow(factory, bytes) {
        return new Promise((resolve, reject) => {
            const compiled = new WebAssembly.Module(bytes);
            factory({
                instantiateWasm(imports, receive) {
                    // The loader swallows an error thrown here and then never
                    // settles its promise: the failure is passed on directly.
                    try {
                        const instance = new WebAssembly.Instance(compiled, imports);
                        receive(instance);
                        return instance.exports;
                    } catch (error) {
                        reject(error);
                        return {};
                    }
                },
            }).then(resolve, reject);
        }).then(wrap);
    }

    /// The bytes of a base64 text (no blanks), as a Uint8Array.
    /// Example: fromBase64("AGFzbQ==") gives [0x00, 0x61, 0x73, 0x6d].
    function fromBase64(text) {
        if (typeof Uint8Array.fromBase64 === "function") return Uint8Array.fromBase64(text);
        const binary = atob(text);
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
        return bytes;
    }

    const api = {load, loadNow, fromBase64};
    if (typeof module === "object" && module.exports) {
        module.exports = api;
    } else {
        root.EolicaCalculator = api;
    }
})(typeof self === "object" ? self : globalThis);
