#pragma once
// What the bot keeps, told at each logon once its files are read, also when
// all is well: "Keeping: 12 levels, 40 ban patterns, 3 safe patterns, 5
// phrases; flood guard 5 lines in 10 s; lockdown off. Greeting on, whispered
// commands on." Before it, each file the bot reads that is found only in
// another case is named.
#include <QString>

namespace KeepingSummary {

QString Text();
// Names the files found only in another case (as mistakes), then says Text().
void Tell();

} // namespace KeepingSummary
