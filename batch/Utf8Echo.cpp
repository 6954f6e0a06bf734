// SPDX-License-Identifier: MIT
#include "Utf8Echo.h"

#include <algorithm>

namespace eolica::batch {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// What starts at p, with left bytes available.
enum class Sequence { kInvalid, kValid, kUnfinished };

// The UTF-8 rules: shortest forms only, no surrogates, nothing above
// U+10FFFF. *length is the sequence's full length when it is kValid or
// kUnfinished (all bytes available so far fit).
Sequence Classify(const unsigned char* p, std::size_t left, std::size_t* length) {
    const unsigned char b0 = p[0];
    unsigned char low = 0x80;  // allowed range of the second byte
    unsigned char high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        *length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        *length = 3;
        if (b0 == 0xE0) low = 0xA0;   // overlong below U+0800
        if (b0 == 0xED) high = 0x9F;  // surrogates D800..DFFF
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        *length = 4;
        if (b0 == 0xF0) low = 0x90;   // overlong below U+10000
        if (b0 == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return Sequence::kInvalid;    // continuation byte, C0, C1 or F5..FF
    }
    if (left < 2) return Sequence::kUnfinished;
    if (p[1] < low || p[1] > high) return Sequence::kInvalid;
    for (std::size_t i = 2; i < *length; ++i) {
        if (i >= left) return Sequence::kUnfinished;
        if ((p[i] & 0xC0) != 0x80) return Sequence::kInvalid;
    }
    return Sequence::kValid;
}

}  // namespace

// Completes the held start of a character with the first bytes, taking them
// off; or gives up on it, each held byte becoming U+FFFD (all held bytes
// after the first are continuation bytes, which start nothing).
void Utf8Echo::AppendHeld(std::string& out, std::string_view& bytes) {
    while (heldCount_ > 0 && !bytes.empty()) {
        held_[heldCount_] = static_cast<unsigned char>(bytes.front());
        std::size_t length = 0;
        switch (Classify(held_, heldCount_ + 1, &length)) {
            case Sequence::kValid:
                out.append(reinterpret_cast<const char*>(held_), length);
                heldCount_ = 0;
                bytes.remove_prefix(1);
                return;
            case Sequence::kUnfinished:
                ++heldCount_;
                bytes.remove_prefix(1);
                break;
            case Sequence::kInvalid:
                for (std::size_t i = 0; i < heldCount_; ++i) out.append(kReplacement);
                heldCount_ = 0;
                return;
        }
    }
}

void Utf8Echo::Append(std::string& out, std::string_view bytes) {
    AppendHeld(out, bytes);
    if (heldCount_ > 0) return;  // every byte went to the held character
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = p[i];
        if (c >= 0x80) {
            std::size_t length = 0;
            switch (Classify(p + i, size - i, &length)) {
                case Sequence::kValid:
                    out.append(reinterpret_cast<const char*>(p + i), length);
                    i += length;
                    break;
                case Sequence::kUnfinished:
                    // An unfinished sequence is a proper prefix of one of
                    // at most four bytes: it always fits the held bytes.
                    heldCount_ = std::min(size - i, sizeof held_);
                    std::copy_n(p + i, heldCount_, held_);
                    return;
                case Sequence::kInvalid:
                    out.append(kReplacement);
                    ++i;
                    break;
            }
            continue;
        }
        if (c == 0) {
            out.append(kReplacement);
        } else {
            if (c == '"' && doubleQuotes_) out.push_back('"');
            out.push_back(static_cast<char>(c));
        }
        ++i;
    }
}

void Utf8Echo::Finish(std::string& out) {
    for (std::size_t i = 0; i < heldCount_; ++i) out.append(kReplacement);
    heldCount_ = 0;
}

}  // namespace eolica::batch
