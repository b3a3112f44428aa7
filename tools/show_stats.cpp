// Shows the Statistics window on two months of a made-up channel that grows,
// is busy in the evening and on weekends: for looking at the window and for
// the README's screenshot (scripts/statistics-screenshot).
// Usage: show_stats [FILE.png]   (with a file: saves the charts and ends)
#include "forms/frmStats.h"
#include "modules/stats/StatsCounts.h"
#include "modules/stats/StatsDatabase.h"
#include "modules/stats/StatsWriter.h"

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <cmath>
#include <random>

namespace {

// Lines an hour: an evening peak, more at weekends, growing over the weeks.
double rate(const QDate &day, int hour, int dayNumber)
{
    const double evening = std::exp(-std::pow((hour - 21) / 3.0, 2)) + 0.35 * std::exp(-std::pow((hour - 13) / 2.5, 2));
    const double weekend = day.dayOfWeek() >= 6 ? 1.5 : 1.0;
    return 6 + 90 * evening * weekend * (0.5 + dayNumber / 60.0);
}

void fill(QSqlDatabase &db)
{
    QString problem, code;
    StatsCounts::Counter counter;
    auto write = [&] {
        StatsWriter::Write(db, counter, problem, code);
        counter.Written();
    };
    counter = StatsCounts::Counter(write);
    counter.Channel(QStringLiteral("Clan Vantaris"));
    const QStringList names{"Alice", "Bram", "Carol", "Dorian", "Erin", "Felix", "Greta", "Hugo",
                            "Ines", "Jonas", "Kira", "Lars", "Mila", "Niko", "Olga", "Piet"};
    std::mt19937 random(5);
    const QDate today = QDate::currentDate();
    db.transaction();
    for (int d = 0; d < 60; ++d) {
        const QDate day = today.addDays(d - 59);
        for (int hour = 0; hour < 24; ++hour) {
            const qint64 start = QDateTime(day, QTime(hour, 0)).toMSecsSinceEpoch();
            const int lines = int(rate(day, hour, d));
            for (int i = 0; i < lines; ++i) {
                const double pick = double(random() % 1000) / 1000;
                const QString &who = names[int(pick * pick * names.size())];
                const qint64 ms = start + i * 3'600'000 / lines;
                if (i % 12 == 0)
                    counter.Join(who, ms);
                counter.Talk(who, QStringLiteral("gg well played"), ms);
                if (i % 12 == 6)
                    counter.Leave(who, ms);
            }
        }
    }
    write();
    db.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QSqlDatabase db = StatsDatabase::Open(dir.filePath(StatsDatabase::FileName), QStringLiteral("show")).db;
    fill(db);
    frmStats window(db, QStringLiteral("Clan Vantaris"));
    window.show();
    if (argc > 1) {
        window.grab(); // laid out and drawn
        return window.SaveAsPng(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    }
    return app.exec();
}
