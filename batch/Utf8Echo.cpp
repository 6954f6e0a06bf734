// SPDX-License-Identifier: MIT
#include "Utf8Echo.h"

#include <algorithm>

#include "CodePage.h"

namespace eolica::batch {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

// Completes the held start of a character with the first bytes, taking them
// off; or gives up on it, each held byte becoming U+FFFD (all held bytes
// after the first are continuation bytes, which start nothing).
void Utf8Echo::AppendHeld(std::string& out, std::string_view& bytes) {
    while (heldCount_ > 0 && !bytes.empty()) {
        held_[heldCount_] = static_cast<unsigned char>(bytes.front());
        std::size_t length = 0;
        switch (ClassifyUtf8({reinterpret_cast<const char*>(held_), heldCount_ + 1}, &length)) {
            case Utf8Start::kValid:
                out.append(reinterpret_cast<const char*>(held_), length);
                heldCount_ = 0;
                bytes.remove_prefix(1);
                return;
            case Utf8Start::kUnfinished:
                ++heldCount_;
                bytes.remove_prefix(1);
                break;
            case Utf8Start::kInvalid:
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
            switch (ClassifyUtf8(bytes.substr(i), &length)) {
                case Utf8Start::kValid:
                    out.append(reinterpret_cast<const char*>(p + i), length);
                    i += length;
                    break;
                case Utf8Start::kUnfinished:
                    // An unfinished sequence is a proper prefix of one of
                    // at most four bytes: it always fits the held bytes.
                    heldCount_ = std::min(size - i, sizeof held_);
                    std::copy_n(p + i, heldCount_, held_);
                    return;
                case Utf8Start::kInvalid:
                    out.append(kReplacement);
                    ++i;
                    break;
            }
            continue;
        }
        if (c == 0) {
            out.append(kReplacement);
        } else {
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
