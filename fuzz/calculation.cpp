// SPDX-License-Identifier: MIT
// Fuzz target calculation: one press of "calcola" on arbitrary text typed
// in the speed field, checked against the exact references: each stored
// quantity is the exact product of the stored one before it rounded once
// to 64 bits (the reference arithmetic) and then to 40 bits (the reference
// narrowing), with constants that are the nearest extended values to 5/18
// and 0.0005, and each text agrees with the exact value it writes.
//
// Properties of Calculate(text):
// - outcome and texts fit together: empty and malformed texts write
//   nothing, a computed one writes all three, an overflow a prefix of
//   power, day (never the year);
// - kEmpty exactly for the empty text; otherwise the speed as ReadNumber
//   reads it is stored (narrowed) before the code counts: kOverflow when
//   that value does not fit, else kMalformed exactly when the syntax
//   rejects the text;
// - for a well-formed text, the reference chain: speed × 5/18 stored,
//   s × s × s × 0.0005 (products in that order) stored as the power, × 24
//   stored as the day's energy, × 365 stored as the year's; kOverflow at
//   the first quantity that does not fit, with the texts of the ones
//   before; each text passes the fixed-text rules for its stored value.
// Button1Click on a recording window shows the warning or writes the
// fields present, in order, and throws EOverflow after them when the
// outcome is kOverflow.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Exact.h"
#include "ExtendedBits.h"
#include "FixedText.h"
#include "FuzzSupport.h"
#include "NumberSyntax.h"
#include "NumberText.h"
#include "RecordingWindow.h"
#include "SixByteReal.h"
#include "WindEnergy.h"

namespace {

using eolica::Calculation;
using eolica::Extended;
using eolica::Outcome;
using eolica::SixByteReal;
using eolica::fuzz::Fail;
namespace oracle = eolica::oracle;
using oracle::Exact;

std::string Describe(const Calculation& c) {
    std::string s(eolica::OutcomeWord(c.outcome));
    for (const auto* text : {&c.power, &c.day, &c.year}) {
        s += *text ? ", \"" + eolica::fuzz::Escaped(**text) + "\"" : ", absent";
    }
    return s;
}

// The reference chain of stored quantities; each stays empty from the
// first one that overflows.
struct Chain {
    Outcome outcome = Outcome::kComputed;
    std::optional<SixByteReal> power, day, year;
};

Extended Widened(const SixByteReal& r) { return oracle::RoundToExtended(oracle::ValueOf(r)).value; }

// The stored product a × b, or nothing when the product or its narrowing
// overflows.
std::optional<SixByteReal> StoredProduct(const Extended& a, const Extended& b) {
    const oracle::ExtendedOrOverflow product = oracle::ReferenceMultiply(a, b);
    if (product.overflow) return std::nullopt;
    const oracle::StoredOrOverflow stored = oracle::RoundToSixByteReal(*oracle::ValueOf(product.value));
    if (stored.overflow) return std::nullopt;
    return stored.value;
}

Chain ReferenceChain(const std::string& text) {
    Chain c;
    if (text.empty()) {
        c.outcome = Outcome::kEmpty;
        return c;
    }
    c.outcome = Outcome::kOverflow;
    eolica::ReadResult read;
    try {
        read = eolica::ReadNumber(text);
    } catch (const eolica::EOverflow&) {
        return c;
    }
    const auto value = oracle::ValueOf(read.value);
    if (!value) return c;  // infinity: beyond every stored value
    const oracle::StoredOrOverflow speed = oracle::RoundToSixByteReal(*value);
    if (speed.overflow) return c;
    if (oracle::SyntaxCode(text) != 0) {
        c.outcome = Outcome::kMalformed;
        return c;
    }
    static const Extended toMetresPerSecond =
        oracle::RoundToExtended(Exact::Integer(5) / Exact::Integer(18)).value;
    static const Extended coefficient =
        oracle::RoundToExtended(Exact::Integer(5) * Exact::PowerOfTen(-4)).value;
    const auto metresPerSecond = StoredProduct(Widened(speed.value), toMetresPerSecond);
    if (!metresPerSecond) return c;
    const Extended s = Widened(*metresPerSecond);
    const oracle::ExtendedOrOverflow t = oracle::ReferenceMultiply(s, s);
    if (t.overflow) return c;
    const oracle::ExtendedOrOverflow u = oracle::ReferenceMultiply(s, t.value);
    if (u.overflow) return c;
    c.power = StoredProduct(u.value, coefficient);
    if (!c.power) return c;
    c.day = StoredProduct(Widened(*c.power), Extended::FromUnsigned(24));
    if (!c.day) return c;
    c.year = StoredProduct(Widened(*c.day), Extended::FromUnsigned(365));
    if (c.year) c.outcome = Outcome::kComputed;
    return c;
}

void CheckStructure(const Calculation& got) {
    const bool power = got.power.has_value(), day = got.day.has_value(), year = got.year.has_value();
    bool fits = false;
    switch (got.outcome) {
        case Outcome::kComputed: fits = power && day && year; break;
        case Outcome::kEmpty:
        case Outcome::kMalformed: fits = !power && !day && !year; break;
        case Outcome::kOverflow: fits = !year && (power || !day); break;
    }
    if (!fits) Fail("the texts present fit the outcome", Describe(got));
}

void CheckText(const char* field, const std::optional<std::string>& text, const std::optional<SixByteReal>& stored,
               const Calculation& got) {
    if (text.has_value() != stored.has_value()) {
        Fail("a text is present exactly for each quantity the reference chain stores before it ends",
             std::string(field) + ": " + Describe(got));
    }
    if (!text) return;
    const Extended value = Widened(*stored);
    const std::string problem = oracle::FixedTextProblem(value, 2, *text);
    if (!problem.empty()) {
        Fail("each text agrees with the reference chain's stored value",
             std::string(field) + " \"" + *text + "\" for " + oracle::DecimalExpansion(*oracle::ValueOf(value)) +
                 " (" + eolica::StoredHex(*stored) + "): " + problem);
    }
}

std::string Log(const std::vector<std::string>& events, bool overflow) {
    std::string log;
    for (const auto& e : events) log.append("[").append(eolica::fuzz::Escaped(e)).append("] ");
    return log + (overflow ? "then EOverflow" : "then returned");
}

void CheckButton(const std::string& text, const Calculation& calculation) {
    const oracle::RecordedPress press = oracle::PressCalcola(text);
    std::vector<std::string> expected;
    if (calculation.outcome == Outcome::kEmpty || calculation.outcome == Outcome::kMalformed) {
        expected.push_back("warning: " + std::string(eolica::WarningText(calculation.outcome)));
    }
    if (calculation.power) expected.push_back("Edit2: " + *calculation.power);
    if (calculation.day) expected.push_back("Edit3: " + *calculation.day);
    if (calculation.year) expected.push_back("Edit4: " + *calculation.year);
    const bool expectedOverflow = calculation.outcome == Outcome::kOverflow;
    if (press.events != expected || press.overflow != expectedOverflow) {
        Fail("Button1Click applies the calculation to the window",
             "got " + Log(press.events, press.overflow) + "; expected " + Log(expected, expectedOverflow));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eolica::fuzz::BeginInput(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Calculation got = eolica::Calculate(text);
    CheckStructure(got);

    const Chain expected = ReferenceChain(text);
    if (got.outcome != expected.outcome) {
        Fail("the outcome is the reference chain's", "got " + Describe(got) + ", expected " + std::string(eolica::OutcomeWord(expected.outcome)));
    }
    CheckText("power", got.power, expected.power, got);
    CheckText("day", got.day, expected.day, got);
    CheckText("year", got.year, expected.year, got);
    CheckButton(text, got);
    return 0;
}
