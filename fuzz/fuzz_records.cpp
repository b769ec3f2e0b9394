// Terrain and special records decoded from any bytes, and the Windows-1252
// converter under them. A record file is only ever read, so decoding must take
// every possible byte string of a record's length, and encoding what was
// decoded must give the same bytes back: the fixtures and the shipped data are
// written through the encoder.

#include "data/records.h"
#include "fuzz/cp1252table.h"
#include "fuzz/fuzzinput.h"
#include "services/cp1252.h"

#include <cstdio>
#include <cstdlib>

using namespace vellacort;
using namespace vellacort::fuzz;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_records: %s\n", what);
    std::abort();
}

void expect(bool condition, const char *what)
{
    if (!condition) fail(what);
}

std::int16_t le16(const QByteArray &bytes, int offset)
{
    const auto low = static_cast<unsigned char>(bytes[offset]);
    const auto high = static_cast<unsigned char>(bytes[offset + 1]);
    return static_cast<std::int16_t>(low | (high << 8));
}

void expectName(const QString &name, const QByteArray &bytes)
{
    expect(name.size() == kNameLength, "a decoded name is not 10 characters");
    for (int i = 0; i < kNameLength; ++i)
        expect(name[i].unicode() == cp1252ToUnicode(static_cast<unsigned char>(bytes[i])),
               "a name byte decodes to the wrong character");
}

void checkTerrain(const QByteArray &bytes)
{
    const TerrainRecord r = decodeTerrainRecord(bytes);
    expectName(r.Name, bytes);
    const std::int16_t fields[] = {r.Food,        r.Shields,   r.Trade,        r.IrrigationBonus,
                                   r.MiningBonus, r.RoadBonus, r.FirstSpecial, r.SecondSpecial};
    for (int i = 0; i < 8; ++i)
        expect(fields[i] == le16(bytes, kNameLength + 2 * i), "a terrain field is misread");
    const QByteArray again = encodeTerrainRecord(r);
    expect(again == bytes, "encoding a decoded terrain record changes its bytes");
    expect(decodeTerrainRecord(again) == r, "a terrain record does not survive a round trip");
}

void checkSpecial(const QByteArray &bytes)
{
    const SpecialRecord r = decodeSpecialRecord(bytes);
    expectName(r.Name, bytes);
    expect(r.Food == le16(bytes, 10) && r.Shields == le16(bytes, 12) && r.Trade == le16(bytes, 14),
           "a special field is misread");
    const QByteArray again = encodeSpecialRecord(r);
    expect(again == bytes, "encoding a decoded special record changes its bytes");
    expect(decodeSpecialRecord(again) == r, "a special record does not survive a round trip");
}

// A record built in memory with any name: the encoder must still give exactly
// one record's bytes, the name cut or padded to 10 and characters outside the
// code page as '?'.
void checkEncodedName(const QString &name, std::int16_t value)
{
    TerrainRecord t;
    t.Name = name;
    t.Food = t.SecondSpecial = value;
    const QByteArray bytes = encodeTerrainRecord(t);
    expect(bytes.size() == TerrainRecord::kLength,
           "an encoded terrain record has the wrong length");
    SpecialRecord s;
    s.Name = name;
    s.Trade = value;
    const QByteArray sbytes = encodeSpecialRecord(s);
    expect(sbytes.size() == SpecialRecord::kLength,
           "an encoded special record has the wrong length");
    expect(sbytes.first(kNameLength) == bytes.first(kNameLength),
           "the two records encode one name differently");
    for (int i = 0; i < kNameLength; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (i >= name.size()) {
            expect(b == ' ', "a short name is not padded with spaces");
            continue;
        }
        const auto wanted = unicodeToCp1252(name[i].unicode());
        expect(b == (wanted ? *wanted : '?'), "a name character is encoded wrongly");
    }
    const TerrainRecord back = decodeTerrainRecord(bytes);
    expect(back.Food == value && back.SecondSpecial == value && back.Shields == 0,
           "encoded terrain fields come back wrong");
    expect(decodeSpecialRecord(sbytes).Trade == value, "encoded special fields come back wrong");
}

void checkText(const QString &text)
{
    const QByteArray bytes = encodeCp1252(text);
    expect(bytes.size() == text.size(), "encoding changes the number of characters");
    const QString back = decodeCp1252(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto wanted = unicodeToCp1252(text[i].unicode());
        expect(static_cast<unsigned char>(bytes[i]) == (wanted ? *wanted : '?'),
               "a character is encoded to the wrong byte");
        expect(back[i] == (wanted ? text[i] : QChar(u'?')), "a character does not round-trip");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Every byte decodes to its code-page character and encodes back.
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = static_cast<char>(b);
    const QString text = decodeCp1252(all);
    expect(text.size() == 256, "not every byte decodes to one character");
    for (int b = 0; b < 256; ++b)
        expect(text[b].unicode() == cp1252ToUnicode(static_cast<unsigned char>(b)),
               "a byte decodes to the wrong character");
    expect(encodeCp1252(text) == all, "the 256 bytes do not round-trip");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray whole(reinterpret_cast<const char *>(data), qsizetype(size));

    // The input as a file of records of either kind, a partial tail ignored as
    // the loaders ignore it.
    for (qsizetype at = 0; at + TerrainRecord::kLength <= whole.size();
         at += TerrainRecord::kLength)
        checkTerrain(whole.mid(at, TerrainRecord::kLength));
    for (qsizetype at = 0; at + SpecialRecord::kLength <= whole.size();
         at += SpecialRecord::kLength)
        checkSpecial(whole.mid(at, SpecialRecord::kLength));

    checkText(decodeCp1252(whole));

    // The input as UTF-16 text, unpaired surrogates and all.
    FuzzInput in(data, size);
    const std::int16_t value = in.int16();
    const QByteArray units = in.rest();
    const QString utf16(reinterpret_cast<const QChar *>(units.constData()), units.size() / 2);
    checkText(utf16);
    checkEncodedName(utf16, value);
    return 0;
}
