// dump, then build, over random record sets: every set that check calls
// valid comes back byte for byte. A build into a folder without record files
// refuses only names that themselves read as double-encoded text; a build in
// place never does, for the names are the files' own.
#include "data/terrainlist.h"
#include "datatool/build.h"
#include "datatool/datfiles.h"
#include "datatool/dump.h"
#include "datatool/quoting.h"
#include "datatool/verdict.h"
#include "services/cp1252.h"
#include "tests/datatool/toolrun.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>

using namespace vellacort;
using namespace vellacort::datatool;
using namespace vellacort::test;

class tst_roundtrip : public QObject {
    Q_OBJECT
private slots:
    void dumpThenBuildGivesBack();
};

struct RecordSet {
    QList<TerrainRecord> terrains;
    QList<SpecialRecord> specials;
};

// Up to ten printable Windows-1252 characters.
static QString anyName(QRandomGenerator &random)
{
    static const QByteArray printable = [] {
        QByteArray bytes;
        for (int b = 0x20; b <= 0xFF; ++b)
            if (!isControl(decodeCp1252(QByteArray(1, char(b)))[0].unicode())) bytes += char(b);
        return bytes;
    }();
    QByteArray name;
    for (int length = random.bounded(11); length > 0; --length)
        name += printable[random.bounded(int(printable.size()))];
    return decodeCp1252(name);
}

// Now and then, text as a spreadsheet leaves it that read UTF-8 as
// Windows-1252: "Ã©" for "é". Else any name.
static QString randomName(QRandomGenerator &random)
{
    if (random.bounded(10) == 0) {
        const QString doubled = decodeCp1252(anyName(random).toUtf8());
        if (doubled.size() <= kNameLength && encodeCp1252(doubled).size() == doubled.size() &&
            std::none_of(doubled.begin(), doubled.end(),
                         [](QChar c) { return isControl(c.unicode()); }))
            return doubled;
    }
    return anyName(random);
}

static std::int16_t anyNumber(QRandomGenerator &random)
{
    return static_cast<std::int16_t>(random.bounded(65536) - 32768);
}

template <typename Record> static bool isYield(const NumberField<Record> &field)
{
    return field.member != &TerrainRecord::FirstSpecial &&
           field.member != &TerrainRecord::SecondSpecial;
}
template <> bool isYield(const NumberField<SpecialRecord> &)
{
    return true;
}

template <typename Record> static void fillYields(Record &r, QRandomGenerator &random)
{
    r.Name = paddedName(randomName(random));
    for (const NumberField<Record> &field : RecordFields<Record>::numbers)
        if (isYield(field)) r.*field.member = anyNumber(random);
}

template <typename Record> static void halveYields(Record &r)
{
    for (const NumberField<Record> &field : RecordFields<Record>::numbers)
        if (isYield(field)) r.*field.member = static_cast<std::int16_t>(r.*field.member / 2);
}

// Eleven to thirteen terrains and one to five specials, every figure from
// the whole 16-bit range, the special numbers naming records.
static RecordSet randomSet(QRandomGenerator &random)
{
    RecordSet set;
    const int specials = 1 + random.bounded(5);
    for (int i = 0; i < specials; ++i) {
        SpecialRecord s;
        fillYields(s, random);
        set.specials << s;
    }
    for (int i = kTerrainListLength + random.bounded(3); i > 0; --i) {
        TerrainRecord t;
        fillYields(t, random);
        t.FirstSpecial = static_cast<std::int16_t>(1 + random.bounded(specials));
        t.SecondSpecial = static_cast<std::int16_t>(random.bounded(specials + 1));
        set.terrains << t;
    }
    return set;
}

static Verdict checked(const RecordSet &set)
{
    return judge({NamedBytes{kTerrainFile, terrainDat(set.terrains)},
                  NamedBytes{kSpecialFile, specialDat(set.specials)},
                  {}});
}

// Halves the figures of each terrain that overflows, and of its specials,
// until check finds no error: figures as large as the window allows.
static bool makeValid(RecordSet &set)
{
    for (Verdict verdict = checked(set); verdict.errors; verdict = checked(set)) {
        bool halved = false;
        for (const Problem &p : verdict.findings) {
            if (!p.message.startsWith("error: ") || !p.message.contains(" overflows with "))
                continue;
            TerrainRecord &t = set.terrains[p.line - 1];
            halveYields(t);
            for (const int special : {int(t.FirstSpecial), int(t.SecondSpecial)})
                if (special) halveYields(set.specials[special - 1]);
            halved = true;
        }
        if (!halved) return false;
    }
    return true;
}

// Whether a name's bytes are UTF-8 for other printable Windows-1252 text, as
// when a spreadsheet read UTF-8 as Windows-1252 and saved it as UTF-8.
static bool readsDoubleEncoded(const QString &paddedName)
{
    const QString name = unpadded(paddedName);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString meant = utf8(encodeCp1252(name));
    if (utf8.hasError() || meant == name || decodeCp1252(encodeCp1252(meant)) != meant)
        return false;
    return std::none_of(meant.begin(), meant.end(), [](QChar c) { return isControl(c.unicode()); });
}

static bool anyReadsDoubleEncoded(const RecordSet &set)
{
    return std::any_of(set.terrains.begin(), set.terrains.end(),
                       [](const TerrainRecord &r) { return readsDoubleEncoded(r.Name); }) ||
           std::any_of(set.specials.begin(), set.specials.end(),
                       [](const SpecialRecord &r) { return readsDoubleEncoded(r.Name); });
}

struct Run {
    int exitCode;
    QString output;
    QString errors;
};

static Run command(const QString &inDir, const QString &outDir, bool dump, BuildOptions options)
{
    DiskFileSystem inFiles(inDir), outFiles(outDir);
    const Folder in{inFiles, QString()}, out{outFiles, QString()};
    QBuffer output, errors;
    output.open(QIODevice::WriteOnly);
    errors.open(QIODevice::WriteOnly);
    const int exitCode = dump ? dumpCommand(in, out, false, output, errors)
                              : buildCommand(in, out, output, errors, options);
    return {exitCode, QString::fromUtf8(output.data()), QString::fromUtf8(errors.data())};
}

void tst_roundtrip::dumpThenBuildGivesBack()
{
    QRandomGenerator random(23);
    int plain = 0, doubled = 0;
    for (int n = 0; n < 300; ++n) {
        RecordSet set = randomSet(random);
        if (!makeValid(set)) QFAIL(qPrintable(checked(set).findings.first().text()));
        const QByteArray terrain = terrainDat(set.terrains);
        const QByteArray special = specialDat(set.specials);
        const QString which =
            QStringLiteral("set %1: Terrain.dat %2, Special.dat %3")
                .arg(n)
                .arg(QString::fromLatin1(terrain.toHex()), QString::fromLatin1(special.toHex()));
        QTemporaryDir data, elsewhere;
        writeFile(data.filePath("Terrain.dat"), terrain);
        writeFile(data.filePath("Special.dat"), special);
        Run run = command(data.path(), data.path(), true, {});
        QVERIFY2(run.exitCode == 0, qPrintable(which + "\n" + run.errors));

        // In place: the files hold every name, and nothing changes.
        run = command(data.path(), data.path(), false, {});
        QVERIFY2(run.exitCode == 0, qPrintable(which + "\n" + run.errors));
        QVERIFY2(run.output.endsWith(
                     "nothing changed: Terrain.dat and Special.dat hold these records already\n"),
                 qPrintable(which + "\n" + run.output));
        QCOMPARE(readFile(data.filePath("Terrain.dat")), terrain);
        QCOMPARE(readFile(data.filePath("Special.dat")), special);

        // Into a folder without record files: byte for byte, unless a name
        // reads as double-encoded, which --keep-names keeps.
        const bool doubleEncoded = anyReadsDoubleEncoded(set);
        ++(doubleEncoded ? doubled : plain);
        run = command(data.path(), elsewhere.path(), false, {});
        QVERIFY2(run.exitCode == (doubleEncoded ? 1 : 0), qPrintable(which + "\n" + run.errors));
        if (doubleEncoded) {
            QVERIFY2(run.errors.contains(" encoded twice: "),
                     qPrintable(which + "\n" + run.errors));
            QCOMPARE(filesIn(elsewhere.path()), QStringList());
            run = command(data.path(), elsewhere.path(), false, {true});
            QVERIFY2(run.exitCode == 0, qPrintable(which + "\n" + run.errors));
        }
        QCOMPARE(readFile(elsewhere.filePath("Terrain.dat")), terrain);
        QCOMPARE(readFile(elsewhere.filePath("Special.dat")), special);
    }
    // Both sides of the guess were met.
    QVERIFY2(plain >= 100 && doubled >= 10,
             qPrintable(QStringLiteral("%1 plain sets, %2 with a double-encoded name")
                            .arg(plain)
                            .arg(doubled)));
}

QTEST_GUILESS_MAIN(tst_roundtrip)
#include "tst_roundtrip.moc"
