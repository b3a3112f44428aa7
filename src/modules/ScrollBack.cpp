#include "modules/ScrollBack.h"

#include "modules/Battlenet2.h"
#include "platform/BotWindow.h"
#include "platform/RichTextBox.h"

namespace Battlenet2 {

int ScrollBackLines(const QString &setting)
{
    bool ok = false;
    const qlonglong lines = setting.trimmed().toLongLong(&ok);
    if (!ok || lines < 1)
        return DefaultScrollBack;
    return int(qMin<qlonglong>(lines, MaxScrollBack));
}

void ApplyScrollBack()
{
    const int lines = ScrollBackLines(ReadSetting(QStringLiteral("Options"), QStringLiteral("ScrollBack")));
    platform::MainWindow().txtChannel->SetMaxLines(lines);
}

} // namespace Battlenet2
