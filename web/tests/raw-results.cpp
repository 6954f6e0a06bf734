// SPDX-License-Identifier: MIT
// The reference for the WebAssembly build: the native calculation's raw
// results, one line of output for each line of the input file, taken as the
// page takes the speed field (UTF-8, converted to the code page).
//
// Usage: raw-results FILE. Each output line is the outcome's word, then the
// power, the day's and the year's energy, the warning and the error's
// message, separated by tabs, each text in double quotes (so blanks show)
// or "-" when the press did not give it. Example: the line "7.5e13" gives
// overflow<TAB>" 4.5E+0036"<TAB>" 1.1E+0038"<TAB>-<TAB>-<TAB>"Floating point overflow"

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "CodePage.h"
#include "Vocabulary.h"
#include "WindEnergy.h"

namespace {

std::string Quoted(const std::optional<std::string>& text) {
    return text ? "\"" + eolica::Cp1252ToUtf8(*text) + "\"" : "-";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: raw-results FILE\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::cerr << "raw-results: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string input{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::string_view rest = input;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const eolica::Calculation result = eolica::Calculate(eolica::Utf8ToCp1252(line));
        const std::string_view warning = eolica::WarningText(result.outcome);
        const eolica::OutcomeEntry& entry = eolica::OutcomeOf(result.outcome);
        const bool error = entry.box == eolica::OutcomeBox::kError;
        std::cout << entry.word << '\t' << Quoted(result.power) << '\t' << Quoted(result.day)
                  << '\t' << Quoted(result.year) << '\t'
                  << Quoted(warning.empty() ? std::nullopt : std::optional<std::string>(warning)) << '\t'
                  << Quoted(error ? std::optional<std::string>(entry.message) : std::nullopt) << '\n';
    }
    return 0;
}
