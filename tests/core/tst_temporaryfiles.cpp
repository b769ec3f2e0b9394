#include "services/filesystem.h"
#include "services/temporaryfiles.h"

#include <csignal>
#include <pthread.h>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

using namespace vellacort;

namespace {

// Lays all ones on the stack below its caller, where the handler's frame will
// lie: a signal set the handler left uncleared there would hold every signal.
[[gnu::noinline]] void layOnesBelow()
{
    volatile unsigned char ones[64 * 1024];
    for (volatile unsigned char &byte : ones)
        byte = 0xff;
}

// In a child process, with a temporary file made: `held` (0: none) held back
// and pending, then `sent` raised, taken at once or only inside a wait that
// lets it alone through, as a program taking its signals in sigsuspend or
// pselect does. Returns the child's wait status.
int signalledChild(const QString &dir, int sent, bool inAWait, int held)
{
    const pid_t child = ::fork();
    if (child == 0) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGUSR1})
            std::signal(signal, SIG_DFL);
        DiskFileSystem files(dir);
        QString name;
        files.close(files.createTemporary(QStringLiteral(".Terrain.dat."), name));
        sigset_t blocked;
        sigemptyset(&blocked);
        if (held) sigaddset(&blocked, held);
        if (inAWait) sigaddset(&blocked, sent);
        ::pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        if (held) ::raise(held);
        if (!inAWait) {
            layOnesBelow();
            ::raise(sent);
        } else {
            ::raise(sent);
            sigset_t during = blocked;
            sigdelset(&during, sent);
            layOnesBelow();
            ::sigsuspend(&during);
        }
        ::_exit(99);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) qFatal("no child to signal");
    return status;
}

} // namespace

class tst_temporaryfiles : public QObject {
    Q_OBJECT
private slots:
    void signalRemovesThemAndEnds_data();
    void signalRemovesThemAndEnds();
};

// SIGINT, SIGTERM or SIGHUP removes the temporary files and ends the program
// by that signal, as it would have ended without them, wherever the signal is
// taken; a signal the program holds back stays held back.
void tst_temporaryfiles::signalRemovesThemAndEnds_data()
{
    QTest::addColumn<int>("sent");
    QTest::addColumn<bool>("inAWait"); // else at once
    QTest::addColumn<int>("held");
    QTest::newRow("SIGINT") << int(SIGINT) << false << 0;
    QTest::newRow("SIGTERM") << int(SIGTERM) << false << 0;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false << 0;
    QTest::newRow("SIGTERM in a wait") << int(SIGTERM) << true << 0;
    // SIGUSR1, a lower number, would be taken first if it were let through.
    QTest::newRow("SIGTERM, SIGUSR1 held back") << int(SIGTERM) << false << int(SIGUSR1);
    QTest::newRow("SIGTERM in a wait, SIGUSR1 held back") << int(SIGTERM) << true << int(SIGUSR1);
}

void tst_temporaryfiles::signalRemovesThemAndEnds()
{
    QFETCH(int, sent);
    QFETCH(bool, inAWait);
    QFETCH(int, held);
    QTemporaryDir dir;
    const int status = signalledChild(dir.path(), sent, inAWait, held);
    QVERIFY2(WIFSIGNALED(status),
             qPrintable(QStringLiteral("the child went on and ended with %1")
                            .arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1)));
    QCOMPARE(WTERMSIG(status), sent);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(tst_temporaryfiles)
#include "tst_temporaryfiles.moc"
