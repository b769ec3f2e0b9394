#pragma once

#include <array>
#include <cstdint>

namespace vellacort::fuzz {

// Windows-1252 written out again, apart from the library's table: the bytes
// 0x80 to 0x9F that differ from Latin-1. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) pass through as the C1 control of
// the same value.
struct HighByte {
    std::uint8_t byte;
    char16_t unit;
};
constexpr std::array<HighByte, 27> kCp1252High = {{
    {0x80, u'\u20AC'}, {0x82, u'\u201A'}, {0x83, u'\u0192'}, {0x84, u'\u201E'}, {0x85, u'\u2026'},
    {0x86, u'\u2020'}, {0x87, u'\u2021'}, {0x88, u'\u02C6'}, {0x89, u'\u2030'}, {0x8A, u'\u0160'},
    {0x8B, u'\u2039'}, {0x8C, u'\u0152'}, {0x8E, u'\u017D'}, {0x91, u'\u2018'}, {0x92, u'\u2019'},
    {0x93, u'\u201C'}, {0x94, u'\u201D'}, {0x95, u'\u2022'}, {0x96, u'\u2013'}, {0x97, u'\u2014'},
    {0x98, u'\u02DC'}, {0x99, u'\u2122'}, {0x9A, u'\u0161'}, {0x9B, u'\u203A'}, {0x9C, u'\u0153'},
    {0x9E, u'\u017E'}, {0x9F, u'\u0178'},
}};

constexpr char16_t referenceDecode(std::uint8_t b)
{
    for (const HighByte &h : kCp1252High)
        if (h.byte == b) return h.unit;
    return char16_t(b); // Latin-1, and the five undefined bytes
}

// The byte for a UTF-16 code unit, or -1 when the code page has none.
inline int referenceEncode(char16_t unit)
{
    static const auto table = [] {
        std::array<std::int16_t, 0x10000> t;
        t.fill(-1);
        for (int b = 0; b < 256; ++b)
            t[referenceDecode(std::uint8_t(b))] = std::int16_t(b);
        return t;
    }();
    return table[unit];
}

} // namespace vellacort::fuzz
