#pragma once
// The chat log kept in files: logs/YYYY-MM-DD.txt beside the settings, one a
// day, each line as "[HH:MM:SS] text", UTF-8, LF line ends, written and
// flushed line by line.
#include "modules/chatlog/ChatSinks.h"

#include <QDate>
#include <QFile>

namespace LogFiles {

class LogFileSink : public ChatSinks::LineSink
{
public:
    explicit LogFileSink(ChatSinks::Clock clock = &ChatSinks::LocalTime);

protected:
    QString WriteLine(const QDateTime &began, const QList<Span> &spans) override;

private:
    QString openFor(const QDate &day);
    QString failed(const QDate &day, const QString &reason);

    QFile file_;
    QDate day_;
    bool failing_ = false;
};

// Starts writing the log files unless Config.ini turns them off:
// [Options] LogFiles=0 (or off, no, false). Missing means on.
void StartLogFiles();

} // namespace LogFiles
