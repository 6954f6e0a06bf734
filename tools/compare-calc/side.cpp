// SPDX-License-Identifier: MIT
// The plain interface of side.h over the version of the calculation found
// on the include path. An interface that a version no longer has is the
// place to adapt when the calculation's own interface changes.
#include "side.h"
#include "Extended.h"
#include "NumberText.h"
#include "SixByteReal.h"
#include "WindEnergy.h"

namespace SIDE {
using namespace eolica;
static Bits B(const Extended& x) { return Bits{x.negative, x.exponent, x.significand}; }
static Extended E(Bits b) { return Extended(b.neg, b.exp, b.sig); }
Out Read(std::string_view text) {
    try {
        const ReadResult r = ReadNumber(text);
        return Out{false, B(r.value), r.code};
    } catch (const EOverflow&) { return Out{true, {}, 0}; }
}
void Calc(std::string_view text, Press& p) {
    const Calculation c = Calculate(text);
    p.outcome = static_cast<int>(c.outcome);
    const std::optional<std::string>* f[3] = {&c.power, &c.day, &c.year};
    for (int i = 0; i < 3; ++i) { p.present[i] = f[i]->has_value(); p.text[i] = f[i]->value_or(""); }
}
void Write(Bits x, int decimals, std::string& out) {
    if (decimals & 1024) { out = WriteFixed(E(x), decimals & 1023); return; }
    WriteFixed(E(x), decimals, out);
}
Out Arith(int op, Bits a, Bits b) {
    try {
        Extended r;
        switch (op) {
            case 0: r = Multiply(E(a), E(b)); break;
            case 1: r = Divide(E(a), E(b)); break;
            case 2: r = Add(E(a), E(b)); break;
            case 3: r = RoundToInteger(E(a)); break;
            case 4: r = RoundToStored(E(a)); break;
            case 5: r = Extended::FromUnsigned(ToUnsigned(E(a))); break;
            default: { const SixByteReal s = FromExtended(E(a)); std::uint64_t w = 0; for (int i = 0; i < 6; ++i) w |= std::uint64_t{s.bytes[i]} << (8 * i); return Out{false, {}, static_cast<std::int64_t>(w)}; }
        }
        return Out{false, B(r), 0};
    } catch (const EOverflow&) { return Out{true, {}, 0}; }
}
}  // namespace SIDE
