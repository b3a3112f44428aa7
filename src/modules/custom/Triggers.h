#pragma once
// Triggers, Triggers.txt beside Config.ini: "pattern<TAB>answer" a line.
// A talk or emote line that matches a pattern as a whole (the keeper's
// wildcards, any case) is answered, at most once per trigger in
// [Options] TriggerSeconds (30 unless set).
#include <QList>
#include <QString>

namespace Triggers {

inline const QString FileName = QStringLiteral("Triggers.txt");
inline constexpr qint64 DefaultSeconds = 30;
inline constexpr qint64 MaxSeconds = 86400;

void Load();
qsizetype Count();
// Answers for every trigger the line matches whose time has come.
void OnLine(const QString &name, const QString &text);
// False when the file could not be saved.
bool Add(const QString &pattern, const QString &answer);
// False when there was no such pattern.
bool Remove(const QString &pattern);
void Reset();

} // namespace Triggers
