/*
 * Writes each finished chat line to a file for its day in a logs folder under the program folder.
 * WriteLine opens the file for the day the line began, switching files when that day changes, then
 * writes the stamped, printable line and flushes it. Any failure goes through failed, which
 * reports once and then stays quiet until a line succeeds again.
 */
#include "modules/chatlog/LogFiles.h"

#include "modules/Battlenet2.h"
#include "platform/System.h"

#include <QDir>

namespace LogFiles {

namespace {
const QString FolderName = QStringLiteral("logs");

// Whispers end up in here: only the bot's own account may read them.
constexpr QFileDevice::Permissions FolderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions FilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString fileName(const QDate &day)
{
    // logs/ followed by the ISO date and .txt.
    return FolderName + u'/' + day.toString(Qt::ISODate) + QStringLiteral(".txt");
}

} // namespace

LogFileSink::LogFileSink(ChatSinks::Clock clock) : LineSink(std::move(clock)) {}

QString LogFileSink::WriteLine(const QDateTime &began, const QList<Span> &spans)
{
    if (const QString problem = openFor(began.date()); !problem.isEmpty())
        return failed(began.date(), problem);
    QString line = TimePrefix(began);
    for (const Span &span : spans)
        line += span.text;
    const QByteArray bytes = (Printable(line) + u'\n').toUtf8();
    // A short write counts as a failure, just as a failed flush does.
    if (file_.write(bytes) != bytes.size() || !file_.flush()) {
        const QString problem = file_.errorString();
        file_.close(); // the next line opens it afresh
        return failed(began.date(), problem);
    }
    failing_ = false;
    return QString();
}

QString LogFileSink::openFor(const QDate &day)
{
    // On the same day with the file still open, lines keep being appended; otherwise the old file
    // is closed before the new one is chosen.
    if (file_.isOpen() && day == day_)
        return QString();
    file_.close();
    const QDir program(platform::ProgramDir());
    // The owner-only permissions apply only when the folder is made here; a folder that already
    // exists keeps its own.
    if (!program.exists(FolderName) && !program.mkdir(FolderName, FolderPermissions))
        return QStringLiteral("cannot create the folder %1").arg(program.filePath(FolderName));
    file_.setFileName(program.filePath(fileName(day)));
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append, FilePermissions))
        return file_.errorString();
    // day_ is set only after a successful open, so a failed open is tried again on the next line.
    day_ = day;
    return QString();
}

// Said once; then quiet until a line is written again.
QString LogFileSink::failed(const QDate &day, const QString &reason)
{
    if (failing_)
        return QString();
    failing_ = true;
    return QStringLiteral("Could not write the log file (%1): %2").arg(fileName(day), reason);
}

void StartLogFiles()
{
    if (Battlenet2::ReadSwitchOption(QStringLiteral("LogFiles"), true))
        ChatSinks::Add(std::make_unique<LogFileSink>());
}

} // namespace LogFiles
