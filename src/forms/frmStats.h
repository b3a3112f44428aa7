#pragma once
// Channel > Statistics: the four charts of one recorded channel over a
// period, with a box to pick another channel and "Save as PNG".
#include "forms/StatsCharts.h"

#include <QDialog>

class QChartView;
class QComboBox;
class QPushButton;

class frmStats : public QDialog
{
    Q_OBJECT
public:
    // Opens on channel when it has counts, else on the busiest channel.
    frmStats(const QSqlDatabase &db, const QString &channel, QWidget *parent = nullptr);

    QComboBox *cboChannel = nullptr;
    QComboBox *cboPeriod = nullptr;
    QPushButton *cmdSave = nullptr;
    QChartView *views[std::size(StatsCharts::Kinds)] = {};

    StatsQueries::Period Period() const;
    // The four charts as one picture.
    bool SaveAsPng(const QString &path);

private:
    void showCharts();
    void cmdSave_Click();

    QSqlDatabase db_;
};
