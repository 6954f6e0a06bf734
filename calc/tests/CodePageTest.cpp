// SPDX-License-Identifier: MIT
// Table tests of the Windows-1252 <-> Unicode / UTF-8 conversions.
#include "CodePage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "WindEnergy.h"

namespace eolica {
namespace {

using namespace std::string_literals;

// U+FFFD in UTF-8.
const std::string R = "\xEF\xBF\xBD";

std::string Hex(std::string_view text) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (!out.empty()) out += ' ';
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// The characters of the Windows-1252 bytes 80..9F with their UTF-8 forms,
// written out apart from the product's table; the five undefined bytes
// stand for the C1 controls of the same value.
struct HighByte {
    unsigned char byte;
    char32_t code;
    const char* utf8;
};
constexpr HighByte kHighBytes[] = {
    {0x80, 0x20AC, "\xE2\x82\xAC"}, {0x81, 0x0081, "\xC2\x81"},
    {0x82, 0x201A, "\xE2\x80\x9A"}, {0x83, 0x0192, "\xC6\x92"},
    {0x84, 0x201E, "\xE2\x80\x9E"}, {0x85, 0x2026, "\xE2\x80\xA6"},
    {0x86, 0x2020, "\xE2\x80\xA0"}, {0x87, 0x2021, "\xE2\x80\xA1"},
    {0x88, 0x02C6, "\xCB\x86"},     {0x89, 0x2030, "\xE2\x80\xB0"},
    {0x8A, 0x0160, "\xC5\xA0"},     {0x8B, 0x2039, "\xE2\x80\xB9"},
    {0x8C, 0x0152, "\xC5\x92"},     {0x8D, 0x008D, "\xC2\x8D"},
    {0x8E, 0x017D, "\xC5\xBD"},     {0x8F, 0x008F, "\xC2\x8F"},
    {0x90, 0x0090, "\xC2\x90"},     {0x91, 0x2018, "\xE2\x80\x98"},
    {0x92, 0x2019, "\xE2\x80\x99"}, {0x93, 0x201C, "\xE2\x80\x9C"},
    {0x94, 0x201D, "\xE2\x80\x9D"}, {0x95, 0x2022, "\xE2\x80\xA2"},
    {0x96, 0x2013, "\xE2\x80\x93"}, {0x97, 0x2014, "\xE2\x80\x94"},
    {0x98, 0x02DC, "\xCB\x9C"},     {0x99, 0x2122, "\xE2\x84\xA2"},
    {0x9A, 0x0161, "\xC5\xA1"},     {0x9B, 0x203A, "\xE2\x80\xBA"},
    {0x9C, 0x0153, "\xC5\x93"},     {0x9D, 0x009D, "\xC2\x9D"},
    {0x9E, 0x017E, "\xC5\xBE"},     {0x9F, 0x0178, "\xC5\xB8"},
};

TEST(CodePage, MapsBytes80To9FToTheirCharactersAndBack) {
    for (const HighByte& h : kHighBytes) {
        SCOPED_TRACE(Hex(std::string(1, static_cast<char>(h.byte))));
        EXPECT_EQ(Cp1252ToUnicode(h.byte), h.code);
        EXPECT_EQ(UnicodeToCp1252(h.code), static_cast<char>(h.byte));
        EXPECT_EQ(Cp1252ToUtf8(std::string(1, static_cast<char>(h.byte))), h.utf8);
        EXPECT_EQ(Utf8ToCp1252(h.utf8), std::string(1, static_cast<char>(h.byte)));
    }
}

TEST(CodePage, MapsEveryOtherByteToTheSameCodePoint) {
    for (unsigned b = 0; b < 256; ++b) {
        if (b >= 0x80 && b <= 0x9F) continue;
        EXPECT_EQ(Cp1252ToUnicode(static_cast<unsigned char>(b)), static_cast<char32_t>(b)) << b;
        EXPECT_EQ(UnicodeToCp1252(static_cast<char32_t>(b)), static_cast<char>(b)) << b;
    }
}

TEST(CodePage, RoundTripsEveryByteThroughUtf8) {
    std::string all;
    for (unsigned b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(SanitizeUtf8(utf8), utf8);
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
    for (unsigned b = 0; b < 256; ++b) {
        EXPECT_EQ(static_cast<unsigned char>(UnicodeToCp1252(Cp1252ToUnicode(static_cast<unsigned char>(b)))), b);
    }
}

TEST(CodePage, ConvertsWholeTextsBothWays) {
    const struct {
        std::string cp1252, utf8;
    } cases[] = {
        {"", ""},
        {"a\0b"s, "a\0b"s},
        {"velocit\xE0", "velocit\xC3\xA0"},
        {std::string(kWarningEmpty), "Inserire la velocit\xC3\xA0 del vento in km/h"},
        {std::string(kWarningMalformed), "Inserire in modo corretto la velocit\xC3\xA0 del vento in km/h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.cp1252));
        EXPECT_EQ(Hex(c.utf8), Hex(Cp1252ToUtf8(c.cp1252)));
        EXPECT_EQ(Hex(c.cp1252), Hex(Utf8ToCp1252(c.utf8)));
        EXPECT_EQ(Hex(c.utf8), Hex(SanitizeUtf8(c.utf8)));
    }
    EXPECT_EQ(Cp1252ToUnicode(0xE0), U'\u00E0');
    EXPECT_EQ(UnicodeToCp1252(U'\u00E0'), '\xE0');
}

TEST(CodePage, TurnsUnmappableCharactersIntoQuestionMarks) {
    const char32_t unmappable[] = {
        0x0080, 0x0082, 0x008C, 0x009F,  // C1 controls whose bytes stand for other characters
        0x0100, 0x0131, 0x0393, 0x0416, 0x2012, 0x20AB, 0x4E2D, 0xFEFF, 0xFFFD, 0xFFFF,
        0x1F600, 0x10FFFF,
        0xD800, 0xDFFF, 0x110000, 0x7FFFFFFF, 0xFFFFFFFF,  // not characters at all
    };
    for (const char32_t c : unmappable) {
        EXPECT_EQ(UnicodeToCp1252(c), kUnmappable) << std::hex << static_cast<std::uint32_t>(c);
    }
    EXPECT_EQ(kUnmappable, '?');
}

struct Utf8Case {
    const char* name;
    std::string input;
    std::string sanitized;  // SanitizeUtf8
    std::string cp1252;     // Utf8ToCp1252
};

const Utf8Case kUtf8Cases[] = {
    // Valid UTF-8, at the edges of each length.
    {"ascii", "abc 7.5", "abc 7.5", "abc 7.5"},
    {"U+0080", "\xC2\x80", "\xC2\x80", "?"},
    {"U+00E0", "\xC3\xA0", "\xC3\xA0", "\xE0"},
    {"U+00FF", "\xC3\xBF", "\xC3\xBF", "\xFF"},
    {"U+07FF", "\xDF\xBF", "\xDF\xBF", "?"},
    {"U+0800", "\xE0\xA0\x80", "\xE0\xA0\x80", "?"},
    {"U+D7FF", "\xED\x9F\xBF", "\xED\x9F\xBF", "?"},
    {"U+E000", "\xEE\x80\x80", "\xEE\x80\x80", "?"},
    {"U+FFFF", "\xEF\xBF\xBF", "\xEF\xBF\xBF", "?"},
    {"U+10000", "\xF0\x90\x80\x80", "\xF0\x90\x80\x80", "?"},
    {"U+10FFFF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", "?"},
    // Characters the code page lacks become "?"; the euro sign is 80.
    {"U+4E2D", "\xE4\xB8\xAD", "\xE4\xB8\xAD", "?"},
    {"U+1F600 between digits", "1\xF0\x9F\x98\x80" "2", "1\xF0\x9F\x98\x80" "2", "1?2"},
    {"U+0100 U+0080 U+0081", "\xC4\x80\xC2\x80\xC2\x81", "\xC4\x80\xC2\x80\xC2\x81", "??\x81"},
    {"byte order mark", "\xEF\xBB\xBF" "36", "\xEF\xBB\xBF" "36", "?36"},
    {"euro sign", "\xE2\x82\xAC" "5", "\xE2\x82\xAC" "5", "\x80" "5"},
    // Bytes that never occur in UTF-8, and lone continuation bytes.
    {"lone 80", "\x80", R, "?"},
    {"lone BF", "a\xBF" "b", "a" + R + "b", "a?b"},
    {"latin-1 E0", "velocit\xE0", "velocit" + R, "velocit?"},
    {"C0", "\xC0", R, "?"},
    {"C1", "\xC1", R, "?"},
    {"F5", "\xF5\x80\x80\x80", R + R + R + R, "????"},
    {"F8", "\xF8\x88\x80\x80\x80", R + R + R + R + R, "?????"},
    {"FE FF", "\xFE\xFF", R + R, "??"},
    // Overlong forms.
    {"overlong NUL", "\xC0\x80", R + R, "??"},
    {"overlong slash 2", "\xC0\xAF", R + R, "??"},
    {"overlong U+007F", "\xC1\xBF", R + R, "??"},
    {"overlong slash 3", "\xE0\x80\xAF", R + R + R, "???"},
    {"overlong U+07FF", "\xE0\x9F\xBF", R + R + R, "???"},
    {"overlong slash 4", "\xF0\x80\x80\xAF", R + R + R + R, "????"},
    {"overlong U+FFFF", "\xF0\x8F\xBF\xBF", R + R + R + R, "????"},
    // UTF-16 surrogates.
    {"surrogate D800", "\xED\xA0\x80", R + R + R, "???"},
    {"surrogate DBFF", "\xED\xAF\xBF", R + R + R, "???"},
    {"surrogate DC00", "\xED\xB0\x80", R + R + R, "???"},
    {"surrogate DFFF", "\xED\xBF\xBF", R + R + R, "???"},
    {"surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", R + R + R + R + R + R, "??????"},
    // Above U+10FFFF.
    {"U+110000", "\xF4\x90\x80\x80", R + R + R + R, "????"},
    {"U+13FFFF", "\xF4\xBF\xBF\xBF", R + R + R + R, "????"},
    {"U+1FFFFF", "\xF7\xBF\xBF\xBF", R + R + R + R, "????"},
    // Truncated sequences, at the end and before other characters.
    {"truncated 2 at end", "7\xC3", "7" + R, "7?"},
    {"truncated 3 at end", "\xE2\x82", R + R, "??"},
    {"truncated 4 at end", "\xF0\x9F\x98", R + R + R, "???"},
    {"truncated 3 then ascii", "\xE2\x82" "5", R + R + "5", "??5"},
    {"truncated 2 then valid", "\xC3\xC3\xA0", R + "\xC3\xA0", "?\xE0"},
    {"truncated 4 then valid", "\xF0\x9F\xE2\x82\xAC", R + R + "\xE2\x82\xAC", "??\x80"},
    {"continuation then lead", "\xE2\x28\xA1", R + "(" + R, "?(?"},
    // Valid text around the damage passes unchanged.
    {"mixed", "1\xFF" "2\xC3\xA0" "3\xED\xA0\x80" "4",
     "1" + R + "2\xC3\xA0" "3" + R + R + R + "4", "1?2\xE0" "3???4"},
};

TEST(CodePage, ReplacesEachByteThatIsNotPartOfValidUtf8) {
    for (const Utf8Case& c : kUtf8Cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(SanitizeUtf8(c.input)), Hex(c.sanitized));
        EXPECT_EQ(Hex(Utf8ToCp1252(c.input)), Hex(c.cp1252));
        // A sanitized text is valid UTF-8: sanitizing again changes nothing.
        EXPECT_EQ(SanitizeUtf8(c.sanitized), c.sanitized);
    }
}

TEST(CodePage, ClassifiesTheStartOfUtf8Texts) {
    const struct {
        std::string text;
        Utf8Start start;
        std::size_t length;
    } cases[] = {
        {"a", Utf8Start::kValid, 1},
        {"\0"s, Utf8Start::kValid, 1},
        {"\x7F\x80", Utf8Start::kValid, 1},
        {"\xC2\x80", Utf8Start::kValid, 2},                 // U+0080, the first of two bytes
        {"\xC3\xA0x", Utf8Start::kValid, 2},
        {"\xDF\xBF", Utf8Start::kValid, 2},
        {"\xE0\xA0\x80", Utf8Start::kValid, 3},             // U+0800
        {"\xED\x9F\xBF", Utf8Start::kValid, 3},             // U+D7FF, below the surrogates
        {"\xEE\x80\x80", Utf8Start::kValid, 3},             // U+E000, above them
        {"\xF0\x90\x80\x80", Utf8Start::kValid, 4},         // U+10000
        {"\xF4\x8F\xBF\xBF", Utf8Start::kValid, 4},         // U+10FFFF
        {"\xC3", Utf8Start::kUnfinished, 2},
        {"\xE2\x82", Utf8Start::kUnfinished, 3},
        {"\xF0\x90\x80", Utf8Start::kUnfinished, 4},
        {"\x80", Utf8Start::kInvalid, 1},                     // continuation byte
        {"\xC0\x80", Utf8Start::kInvalid, 1},                 // overlong
        {"\xC1\xBF", Utf8Start::kInvalid, 1},
        {"\xE0\x9F\xBF", Utf8Start::kInvalid, 1},             // overlong below U+0800
        {"\xED\xA0\x80", Utf8Start::kInvalid, 1},             // surrogate
        {"\xF0\x8F\xBF\xBF", Utf8Start::kInvalid, 1},         // overlong below U+10000
        {"\xF4\x90\x80\x80", Utf8Start::kInvalid, 1},         // above U+10FFFF
        {"\xF5\x80\x80\x80", Utf8Start::kInvalid, 1},
        {"\xC3" "a", Utf8Start::kInvalid, 1},                     // second byte not a continuation
        {"\xE2\x82" "a", Utf8Start::kInvalid, 1},                 // third byte not one
        {"\xF0\x90\x80" "a", Utf8Start::kInvalid, 1},             // fourth byte not one
        {"\xFF", Utf8Start::kInvalid, 1},
    };
    for (const auto& c : cases) {
        std::size_t length = 0;
        EXPECT_EQ(ClassifyUtf8(c.text, &length), c.start) << Hex(c.text);
        EXPECT_EQ(length, c.length) << Hex(c.text);
    }
}

TEST(CodePage, AppendsEachCharacterInItsShortestUtf8Form) {
    const struct {
        char32_t code;
        std::string utf8;
    } cases[] = {
        {U'\0', "\0"s},          {U'A', "A"},
        {0x7F, "\x7F"},           {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},      {0x800, "\xE0\xA0\x80"},
        {0xFFFD, R},               {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        AppendUtf8(out, c.code);
        EXPECT_EQ(Hex(out), Hex("x" + c.utf8)) << static_cast<std::uint32_t>(c.code);
        std::size_t length = 0;
        EXPECT_EQ(ClassifyUtf8(c.utf8, &length), Utf8Start::kValid);
        EXPECT_EQ(length, c.utf8.size());
    }
}

// UTF-16 to characters: a pair of surrogates is one character, a lone
// surrogate (high at the end or before anything but a low one, low on its
// own) is itself; and back.
TEST(Utf16, TakesEachCharacterAndWritesItBack) {
    const struct {
        std::u16string units;
        std::u32string characters;
    } cases[] = {
        {u"", U""},
        {u"36", U"36"},
        {u"velocit\u00E0 \u20AC", U"velocit\u00E0 \u20AC"},
        {u"\uFFFF", U"\uFFFF"},
        {{0xD800, 0xDC00}, {0x10000}},
        {{0xD83D, 0xDE00, u'!'}, {0x1F600, U'!'}},
        {{0xDBFF, 0xDFFF}, {0x10FFFF}},
        {{0xD800}, {0xD800}},                          // high at the end
        {{0xD800, u'x'}, {0xD800, U'x'}},              // high before a non-surrogate
        {{0xD800, 0xD800, 0xDC00}, {0xD800, 0x10000}}, // high before a pair
        {{0xDC00, 0xD800}, {0xDC00, 0xD800}},          // the wrong way round
    };
    for (const auto& c : cases) {
        std::u32string taken;
        for (std::size_t at = 0; at < c.units.size();) taken += TakeUtf16(std::u16string_view(c.units), at);
        EXPECT_EQ(taken, c.characters) << Hex(std::string(c.units.begin(), c.units.end()));
        // Written back, the units are the same: a lone surrogate is written
        // as it was taken.
        std::u16string written;
        for (const char32_t character : taken) AppendUtf16(written, character);
        EXPECT_TRUE(written == c.units);
    }
}

// UTF-16 units one at a time to UTF-8: each lone surrogate becomes U+FFFD,
// whether the next unit, or the end, shows it alone.
TEST(Utf16, DecodesUnitsToUtf8ReplacingLoneSurrogates) {
    const struct {
        std::u16string units;
        std::string utf8;
    } cases[] = {
        {u"36", "36"},
        {u"\u00E0\u20AC", "\xC3\xA0\xE2\x82\xAC"},
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {{0xD83D}, R},
        {{0xD83D, u'7'}, R + "7"},
        {{0xDE00, u'7'}, R + "7"},
        {{0xD83D, 0xD83D, 0xDE00}, R + "\xF0\x9F\x98\x80"},
        {{0xDE00, 0xD83D}, R + R},
    };
    for (const auto& c : cases) {
        std::string out;
        Utf16Decoder decoder;
        for (const char16_t unit : c.units) decoder.Append(out, unit);
        decoder.Finish(out);
        EXPECT_EQ(Hex(out), Hex(c.utf8)) << Hex(std::string(c.units.begin(), c.units.end()));
    }
    EXPECT_EQ(std::u32string(1, kReplacementCharacter), U"\uFFFD");
}

}  // namespace
}  // namespace eolica
