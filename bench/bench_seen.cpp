// The seen store at its limit of 10,000 names: recording a name (new names
// past the limit push the oldest out), writing Seen.txt whole, and reading
// it back as a restart does; and the size of the file.
#include "modules/conversation/SeenStore.h"
#include "platform/System.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {
double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    platform::SetProgramDir(dir.path());
    const QString channel = QStringLiteral("Clan Somewhere Long Enough");
    constexpr int Rounds = 3;
    double recordMs = 0, saveMs = 0, loadMs = 0;
    for (int round = 0; round < Rounds; ++round) {
        SeenStore::Reset();
        QElapsedTimer timer;
        timer.start();
        // Twice the limit: the second half drops one old name each.
        for (int i = 0; i < 2 * SeenStore::MaxNames; ++i)
            SeenStore::Record(QStringLiteral("SomeUser#%1@Realm").arg(i), channel);
        recordMs += msSince(timer);
        timer.restart();
        SeenStore::Save();
        saveMs += msSince(timer);
        SeenStore::Reset();
        timer.restart();
        const qsizetype count = SeenStore::Count();
        loadMs += msSince(timer);
        if (count != SeenStore::MaxNames)
            return std::puts("the store lost names"), 1;
    }
    const double perRecordUs = recordMs * 1000.0 / (Rounds * 2.0 * SeenStore::MaxNames);
    std::printf("seen store, %lld names kept, mean of %d rounds\n", static_cast<long long>(SeenStore::MaxNames), Rounds);
    std::printf("  record: %.2f us a name (half of them pushing the oldest out)\n", perRecordUs);
    std::printf("  write Seen.txt whole: %.1f ms; read it at start: %.1f ms\n", saveMs / Rounds, loadMs / Rounds);
    std::printf("  file size: %.0f KiB\n", double(QFileInfo(platform::ProgramFile(SeenStore::FileName)).size()) / 1024.0);
    platform::SetProgramDir(QString());
    return 0;
}
