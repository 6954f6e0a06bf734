// SPDX-License-Identifier: MIT
// One version of the calculation behind a plain interface, so that two
// versions can be linked into one comparison program: side.cpp is compiled
// once against each, with SIDE naming its namespace (the old version's own
// namespace renamed with -Deolica=eolica_old).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct Bits { bool neg; std::uint16_t exp; std::uint64_t sig; };
struct Out { bool overflow; Bits value; std::int64_t code; };
struct Press { int outcome; bool present[3]; std::string text[3]; };

#define SIDE_API(NS) \
namespace NS { \
Out Read(std::string_view text); \
void Calc(std::string_view text, Press& p); \
void Write(Bits x, int decimals, std::string& out); \
Out Arith(int op, Bits a, Bits b); \
}
SIDE_API(old_side)
SIDE_API(new_side)
