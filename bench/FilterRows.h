// SPDX-License-Identifier: MIT
// The fixed parts of eolica-batch's rows, for the baseline filters that are
// measured against it: the header and what follows the speed field, from
// the batch command's column list and the outcome table, so that the
// baselines write the same columns, words and messages.
#pragma once

#include <string>
#include <string_view>

#include "CodePage.h"
#include "SpeedRow.h"
#include "Vocabulary.h"

namespace eolica::bench {

/// The CSV header with its LF.
inline constexpr std::string_view kFilterHeader = batch::kCsvHeader;

/// What follows the speed field of a row without results, with its LF:
/// ",,,,empty,Inserire la velocità del vento in km/h\n" for kEmpty (UTF-8;
/// no message holds a comma, a quote or a line end, so none is quoted).
inline std::string RowWithoutResults(Outcome outcome) {
    return ",,,," + std::string(OutcomeWord(outcome)) + "," + Cp1252ToUtf8(OutcomeMessage(outcome)) + "\n";
}

/// What follows the three results of a computed row: ",ok,\n".
inline std::string ComputedRowEnd() { return "," + std::string(OutcomeWord(Outcome::kComputed)) + ",\n"; }

}  // namespace eolica::bench
