// build through a file seam that fails one call at a time: every read, write,
// flush and rename of a real build in turn.
#include "datatool/build.h"
#include "services/runtimeerror.h"
#include "tests/datatool/toolrun.h"
#include "tests/support/faultyfilesystem.h"

#include <map>
#include <QBuffer>
#include <QTemporaryDir>

using namespace vellacort;
using namespace vellacort::datatool;
using namespace vellacort::test;

class tst_buildfaults : public QObject {
    Q_OBJECT
private slots:
    void everyFaultChangesNothing_data();
    void everyFaultChangesNothing();
};

static const QByteArray kTerrainCsv =
    "Name,Food,Shields,Trade,IrrigationBonus,MiningBonus,RoadBonus,FirstSpecial,SecondSpecial\n"
    "Ocean,1,0,2,0,0,0,1,0\n";
static const QByteArray kSpecialCsv = "Name,Food,Shields,Trade\nFish,2,0,0\n";

struct Outcome {
    int exitCode;
    QString errors;
};

static Outcome build(FileSystem &files)
{
    QBuffer output, errors;
    output.open(QIODevice::WriteOnly);
    errors.open(QIODevice::WriteOnly);
    const Folder folder{files, QString()};
    const int exitCode = buildCommand(folder, folder, output, errors);
    return {exitCode, QString::fromUtf8(errors.data())};
}

void tst_buildfaults::everyFaultChangesNothing_data()
{
    QTest::addColumn<bool>("oldFiles");
    QTest::newRow("replacing Terrain.dat and Special.dat") << true;
    QTest::newRow("into a folder without them") << false;
}

void tst_buildfaults::everyFaultChangesNothing()
{
    QFETCH(bool, oldFiles);
    QTemporaryDir dir;
    std::map<QString, QByteArray> before = {{"terrain.csv", kTerrainCsv},
                                            {"special.csv", kSpecialCsv}};
    if (oldFiles) {
        before["Terrain.dat"] = "old terrain";
        before["Special.dat"] = "old special";
    }
    const auto lay = [&] {
        for (const QString &name : filesIn(dir.path()))
            QFile::remove(dir.filePath(name));
        for (const auto &[name, bytes] : before)
            writeFile(dir.filePath(name), bytes);
    };
    const auto unchanged = [&] {
        QStringList names;
        for (const auto &[name, bytes] : before) {
            names << name;
            if (readFile(dir.filePath(name)) != bytes) return false;
        }
        names.sort();
        return filesIn(dir.path()) == names;
    };

    // The calls of a build that succeeds, each named "op:file".
    lay();
    DiskFileSystem disk(dir.path());
    FaultyFileSystem walk(disk);
    QCOMPARE(build(walk).exitCode, 0);
    QVERIFY(readFile(dir.filePath("Terrain.dat")).startsWith("Ocean     "));
    for (const char *kind : {"write:", "flush:", "rename:"})
        QCOMPARE(walk.calls.filter(kind).size(), 2);

    std::map<QString, int> seen;
    for (const QString &call : walk.calls) {
        const int nth = ++seen[call];
        const QString op = call.section(u':', 0, 0);
        FileOp fileOp = FileOp::Find;
        while (opName(fileOp) != op)
            fileOp = FileOp(int(fileOp) + 1);
        for (const std::int16_t error : {ErrDeviceIO, ErrPermissionDenied}) {
            lay();
            FaultyFileSystem faulty(disk);
            faulty.failAt({fileOp, call.section(u':', 1), nth, error});
            const Outcome outcome = build(faulty);
            const QString where =
                QStringLiteral("%1 #%2: %3").arg(call).arg(nth).arg(outcome.errors);
            QVERIFY2(faulty.faultHit(), qPrintable(where));
            QVERIFY2(outcome.exitCode == 1, qPrintable(where));
            QVERIFY2(outcome.errors.contains(errorDescription(error) + " while "),
                     qPrintable(where));
            QVERIFY2(unchanged(), qPrintable(where + filesIn(dir.path()).join(u' ')));
        }
    }
}

QTEST_GUILESS_MAIN(tst_buildfaults)
#include "tst_buildfaults.moc"
