#pragma once
// Name patterns of the ban and safe lists: '*' stands for any run of
// characters (none included), '?' for exactly one; everything else, brackets
// too, stands for itself, without regard to case.
#include <QString>

namespace Patterns {

bool Matches(const QString &pattern, const QString &name);
// The same for a pattern and a name both already lower-cased (QString::toLower).
bool MatchesLowered(QStringView pattern, QStringView name);

} // namespace Patterns
