// The folders a command declares, checked alike for every command: on a
// command of two folders that must be given and one that may be left out.
#include "datatool/commandline.h"

#include <QTest>

using namespace vellacort::datatool;

class tst_givenfolders : public QObject {
    Q_OBJECT
private slots:
    void folders_data();
    void folders();
};

void tst_givenfolders::folders_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("error");
    QTest::newRow("all three") << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c"}
                               << QString();
    QTest::newRow("the last left out")
        << QStringList{"a", "b"} << QStringList{"a", "b", "."} << QString();
    QTest::newRow("one too many") << QStringList{"a", "b", "c", "d"} << QStringList{}
                                  << "too many arguments: 'd'";
    QTest::newRow("one missing") << QStringList{"a"} << QStringList{} << "no TO given";
    QTest::newRow("none") << QStringList{} << QStringList{} << "no FROM given";
}

void tst_givenfolders::folders()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, folders);
    QFETCH(QString, error);
    const Command command = {
        QStringLiteral("copy"),
        QStringLiteral("Copies."),
        {{QStringLiteral("FROM"), QStringLiteral("The folder read.")},
         {QStringLiteral("TO"), QStringLiteral("The folder written.")},
         {QStringLiteral("LOG"), QStringLiteral("The folder of the log."), QStringLiteral(".")}},
        {},
        [](const Invocation &) { return ExitSuccess; }};
    const GivenFolders result = givenFolders(command, given);
    QCOMPARE(result.folders, folders);
    QCOMPARE(result.error, error);
}

QTEST_GUILESS_MAIN(tst_givenfolders)
#include "tst_givenfolders.moc"
