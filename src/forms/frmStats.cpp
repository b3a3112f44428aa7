/*
 * Shows the four statistics charts of one channel and period in a grid, and saves them as one PNG.
 * The constructor builds the boxes and views and draws once; each box change redraws every view
 * from the shared database handle.
 */
#include "forms/frmStats.h"

#include <QChartView>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QStringList PeriodNames{QStringLiteral("7 days"), QStringLiteral("30 days"), QStringLiteral("All")};
// Same order as PeriodNames, so an index of the period box picks its period here.
constexpr StatsQueries::Period Periods[] = {StatsQueries::Period::Week, StatsQueries::Period::Month,
                                            StatsQueries::Period::All};
} // namespace

frmStats::frmStats(const QSqlDatabase &db, const QString &channel, QWidget *parent) : QDialog(parent), db_(db)
{
    setWindowTitle(QStringLiteral("Statistics"));
    cboChannel = new QComboBox;
    const QStringList channels = StatsQueries::Channels(db_);
    cboChannel->addItems(channels);
    // Otherwise the box stays on its first entry, which addItems selected.
    if (channels.contains(channel))
        cboChannel->setCurrentText(channel);
    cboPeriod = new QComboBox;
    cboPeriod->addItems(PeriodNames);
    cboPeriod->setCurrentIndex(1);
    cmdSave = new QPushButton(QStringLiteral("Save as PNG"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("&Channel:")));
    top->addWidget(cboChannel, 1);
    top->addWidget(new QLabel(QStringLiteral("&Period:")));
    top->addWidget(cboPeriod);
    top->addWidget(cmdSave);
    // Items 0 and 2 are the two labels, in the order added; buddies give their & shortcuts a
    // target.
    qobject_cast<QLabel *>(top->itemAt(0)->widget())->setBuddy(cboChannel);
    qobject_cast<QLabel *>(top->itemAt(2)->widget())->setBuddy(cboPeriod);

    auto *grid = new QGridLayout;
    for (size_t i = 0; i < std::size(views); ++i) {
        views[i] = new QChartView;
        views[i]->setRenderHint(QPainter::Antialiasing);
        views[i]->setMinimumSize(360, 240);
        // View i goes to row i / 2 and column i % 2, so views 0 to 3 fill a 2 x 2 grid.
        grid->addWidget(views[i], int(i / 2), int(i % 2));
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid, 1);
    resize(980, 680);

    connect(cboChannel, &QComboBox::currentIndexChanged, this, &frmStats::showCharts);
    connect(cboPeriod, &QComboBox::currentIndexChanged, this, &frmStats::showCharts);
    connect(cmdSave, &QPushButton::clicked, this, &frmStats::cmdSave_Click);
    showCharts();
}

StatsQueries::Period frmStats::Period() const
{
    // Clamped: an empty box gives index -1, which reads as Week.
    return Periods[qBound(0, cboPeriod->currentIndex(), int(std::size(Periods)) - 1)];
}

void frmStats::showCharts()
{
    const QString channel = cboChannel->currentText();
    for (size_t i = 0; i < std::size(views); ++i) {
        QChart *old = views[i]->chart();
        views[i]->setChart(StatsCharts::Make(db_, StatsCharts::Kinds[i], channel, Period()));
        // setChart releases the previous chart rather than deleting it, so it is deleted here.
        delete old;
        StatsCharts::FitCells(views[i]->chart());
    }
}

bool frmStats::SaveAsPng(const QString &path)
{
    QWidget *charts = views[0]->parentWidget();
    // The union of the first and last views' rectangles covers all four views of the grid.
    const QRect area = views[0]->geometry().united(views[std::size(views) - 1]->geometry());
    return charts->grab(area).save(path, "PNG");
}

void frmStats::cmdSave_Click()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save as PNG"),
                                                QStringLiteral("statistics.png"), QStringLiteral("PNG images (*.png)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    if (!SaveAsPng(path))
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Could not write %1.").arg(path));
}
