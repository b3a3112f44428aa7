#pragma once
// Every section and key of Config.ini that the bot reads, each with the rule
// its value is read by, so a value the bot cannot use is named together with
// what it uses instead. A new key is a new row of the table in ConfigKeys.cpp.
#include <QList>
#include <QString>
#include <functional>

namespace ConfigKeys {

// What follows "KEY=VALUE" when the value cannot be used as written
// (": using 4", " is not a whole number: the flood guard is off"); empty
// when it can. Empty values are never judged: they mean the default.
using Judge = std::function<QString(const QString &value)>;

struct Key
{
    QString section;
    QString key; // empty: the section's keys are command words ([Levels])
    Judge judge; // empty: any value will do
};

const QList<Key> &Known();

// The rules shared by several keys, as the readers apply them.
// A whole number from least to most (Battlenet2::ReadNumberOption).
Judge WholeNumber(qint64 least, qint64 most, qint64 fallback);
// 1, on, yes, true or 0, off, no, false (Battlenet2::ReadSwitchOption).
Judge Switch(bool fallback);
// "1" turns it on, anything else leaves it off.
Judge OneOrZero();

} // namespace ConfigKeys
