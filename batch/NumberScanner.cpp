// SPDX-License-Identifier: MIT
#include "NumberScanner.h"

#include <algorithm>

#include "Extended.h"
#include "NumberText.h"

namespace eolica::batch {
namespace {

// Past about 4933 significant digits the folded mantissa is beyond the
// extended range. The digits kept are tested against it at this length
// (and at each doubling, should the test ever fail).
constexpr std::size_t kFirstDigitLimit = 8192;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void NumberScanner::AddMantissaDigit(char c) {
    if (mantissaOverflows_) return;
    // Leading zeros fold to zero and leave the accumulator as it started.
    if (significantDigits_.empty() && c == '0') return;
    significantDigits_.push_back(c);
    if (digitLimit_ == 0) digitLimit_ = kFirstDigitLimit;
    if (significantDigits_.size() < digitLimit_) return;
    // A text of digits only has no scale: the reader throws exactly when
    // folding these digits overflows, and then it does so for every text
    // whose mantissa starts with them.
    try {
        ReadNumber(significantDigits_);
        digitLimit_ *= 2;
    } catch (const EOverflow&) {
        mantissaOverflows_ = true;
    }
}

void NumberScanner::Feed(std::string_view bytes) {
    for (const char c : bytes) {
        switch (state_) {
            case State::kFailed:
                return;
            case State::kBlanks:
                if (c == ' ') break;
                if (c == '+' || c == '-') {
                    negative_ = c == '-';
                    state_ = State::kSign;
                    break;
                }
                [[fallthrough]];
            case State::kSign:
            case State::kInteger:
                if (IsDigit(c)) {
                    AddMantissaDigit(c);
                    state_ = State::kInteger;
                } else if (c == '.') {
                    state_ = State::kFraction;
                } else if (c == 'e' || c == 'E') {
                    state_ = State::kExponentLetter;
                } else {
                    state_ = State::kFailed;
                }
                break;
            case State::kFraction:
                if (IsDigit(c)) {
                    AddMantissaDigit(c);
                    ++fractionDigits_;
                } else if (c == 'e' || c == 'E') {
                    state_ = State::kExponentLetter;
                } else {
                    state_ = State::kFailed;
                }
                break;
            case State::kExponentLetter:
                if (c == '+' || c == '-') {
                    exponentNegative_ = c == '-';
                    state_ = State::kExponentSign;
                    break;
                }
                [[fallthrough]];
            case State::kExponentSign:
            case State::kExponentDigits:
                if (!IsDigit(c)) {
                    state_ = State::kFailed;
                    break;
                }
                exponent_ = ExponentWithDigit(exponent_, c - '0');
                state_ = State::kExponentDigits;
                break;
        }
    }
}

void NumberScanner::Finish() {
    // The text may not end where a character is still required.
    if (state_ == State::kBlanks || state_ == State::kSign || state_ == State::kExponentLetter ||
        state_ == State::kExponentSign) {
        state_ = State::kFailed;
    }
}

std::string NumberScanner::CalculationText() const {
    // Digits only: the reader folds them, finds the scale's overflow and
    // throws before anything else matters.
    if (mantissaOverflows_) return significantDigits_;
    if (state_ == State::kFailed) {
        // A syntax error leaves the mantissa digits read so far, unscaled
        // and unsigned; "x" is an error right after them.
        return significantDigits_ + "x";
    }
    // Exponent and digit count are far inside 64 bits: one is saturated at
    // 2^62, the other at most the text's length.
    const std::int64_t scale =
        std::clamp((exponentNegative_ ? -exponent_ : exponent_) - fractionDigits_, std::int64_t{-kScaleLimit},
                   std::int64_t{kScaleLimit});
    std::string text = negative_ ? "-" : "";
    text += significantDigits_.empty() ? "0" : significantDigits_;
    text += 'e';
    text += std::to_string(scale);
    return text;
}

}  // namespace eolica::batch
