/*
 * Opens the statistics window on the current channel, or shows a notice when the statistics
 * database is not open.
 */
#include "forms/frmBot.h"
#include "forms/frmStats.h"
#include "modules/Battlenet.h"
#include "modules/stats/Stats.h"

#include <QMessageBox>

void frmBot::mnuStats_Click()
{
    // Flushed first, so the charts also show counts still waiting to be written.
    Stats::Flush();
    const QSqlDatabase db = Stats::Database();
    if (!db.isOpen()) {
        QMessageBox::information(this, QStringLiteral("Statistics"), QStringLiteral("There are no statistics to show."));
        return;
    }
    auto *dialog = new frmStats(db, Battlenet::strChannel, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}
