// SPDX-License-Identifier: MIT
// eolica-form-json: prints the form's description as JSON on standard
// output, for the tests of the front ends that are not written in C++.
#include <cstdio>
#include <string>

#include "FormTable.h"

int main() {
    const std::string json = eolica::FormDescriptionJson();
    const bool written = std::fwrite(json.data(), 1, json.size(), stdout) == json.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
