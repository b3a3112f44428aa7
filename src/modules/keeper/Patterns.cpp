#include "modules/keeper/Patterns.h"

namespace Patterns {

// Greedy with one step back to the last '*': linear for the patterns people
// write, and never worse than pattern length times name length.
bool Matches(const QString &pattern, const QString &name)
{
    return MatchesLowered(pattern.toLower(), name.toLower());
}

bool MatchesLowered(QStringView p, QStringView n)
{
    qsizetype pi = 0, ni = 0;
    qsizetype starAt = -1, resumeAt = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == u'?' || (p[pi] != u'*' && p[pi] == n[ni]))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == u'*') {
            starAt = pi++;
            resumeAt = ni;
        } else if (starAt >= 0) {
            pi = starAt + 1;
            ni = ++resumeAt;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == u'*')
        ++pi;
    return pi == p.size();
}

} // namespace Patterns
