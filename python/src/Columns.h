// SPDX-License-Identifier: MIT
// The result columns of a call and how a block's rows fill them: the three
// stored values and the status code of each row, and, when texts are asked
// for, the three result texts, the status word and the message as str
// objects.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Blocks.h"
#include "SharedTexts.h"
#include "StoredValues.h"
#include "Vocabulary.h"
#include "WindEnergy.h"

namespace eolica::python {

/// The number of outcomes, and so of status codes: a row's code is its
/// outcome's code in the outcome table (0 "ok" ... 3 "overflow").
inline constexpr std::size_t kOutcomeCount = kOutcomeTable.size();

/// The status word and message objects of each code, shared by every row,
/// made when the module is imported.
struct StatusObjects {
    PyObject* statuses[kOutcomeCount];
    PyObject* messages[kOutcomeCount];
};
extern StatusObjects gStatusObjects;

/// One thread's result texts of a block: the texts one after another, with
/// three lengths a row (power, day, year).
struct PartTexts {
    std::string bytes;
    std::vector<std::uint8_t> lengths;
};

/// The columns of a call of n rows, made with the interpreter lock held:
/// every column with texts; without them the three values and the codes,
/// or only the value `only` (0 power, 1 day, 2 year; -1 for all).
class ResultColumns {
public:
    ResultColumns(std::size_t n, bool texts, int only = -1);

    /// Computes row i from its speed text (in the code page): the values and
    /// the code, and with texts the result texts appended to `part`.
    void ComputeRow(std::size_t i, std::string_view speed, PartTexts* part, std::string (&scratch)[3]);

    /// Makes the str objects of rows [begin, end) from a part's texts (with
    /// the lock held). Throws pybind11::error_already_set on MemoryError;
    /// the rows made so far stay valid objects.
    void FinishTexts(std::size_t begin, std::size_t end, const PartTexts& part);

    bool HasTexts() const { return texts_; }

    /// (power, day, year, codes) without texts, None in the place of each
    /// column not made; with them (power, day, year, power_text, day_text,
    /// year_text, codes, status, message).
    pybind11::tuple Tuple() const;

private:
    bool texts_;
    int only_;
    pybind11::array_t<double> power_, day_, year_;
    pybind11::array_t<std::int8_t> codes_;
    pybind11::array objects_[5];  // the three texts, the status, the message
    double* powerData_;
    double* dayData_;
    double* yearData_;
    std::int8_t* codesData_;
    PyObject** objectData_[5] = {};
    SharedTexts shared_[3];  // one a text column: each repeats as much as it does
};

/// Computes every row of a call: gather(first, last) with the lock held
/// prepares a block (returning where it ends), and source(i, scratch) gives
/// row i's speed text in the code page without the lock, using scratch for
/// a text it makes; texts and only as for ResultColumns. Returns
/// ResultColumns::Tuple().
template <class Gather, class Source>
pybind11::tuple CalculateRows(std::size_t n, unsigned threads, bool texts, int only, Gather&& gather,
                              const Source& source) {
    ResultColumns columns(n, texts, only);
    const std::size_t parts = PartsFor(n, threads);
    std::vector<PartTexts> partTexts(texts ? parts : 0);
    std::vector<std::pair<std::size_t, std::size_t>> ranges(parts);  // each part's rows
    RunBlocks(
        n, parts, gather,
        [&](std::size_t part, std::size_t begin, std::size_t end) {
            std::string scratch[3];
            std::string speed;
            PartTexts* out = texts ? &partTexts[part] : nullptr;
            if (out != nullptr) {
                out->bytes.clear();
                out->lengths.clear();
            }
            ranges[part] = {begin, end};
            for (std::size_t i = begin; i < end; ++i) columns.ComputeRow(i, source(i, speed), out, scratch);
        },
        [&](std::size_t, std::size_t) {
            if (!texts) return;
            for (std::size_t part = 0; part < parts; ++part) {
                columns.FinishTexts(ranges[part].first, ranges[part].second, partTexts[part]);
            }
        });
    return columns.Tuple();
}

}  // namespace eolica::python
