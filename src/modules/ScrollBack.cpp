/*
 * Sets the channel view's line limit from the ScrollBack option, cut to MaxScrollBack; unreadable
 * or below-one values give the default.
 */
#include "modules/ScrollBack.h"

#include "modules/Battlenet2.h"
#include "platform/BotWindow.h"
#include "platform/RichTextBox.h"

namespace Battlenet2 {

void ApplyScrollBack()
{
    const qint64 lines = ReadNumberOption(QStringLiteral("ScrollBack"), 1, MaxScrollBack, DefaultScrollBack);
    platform::MainWindow().txtChannel->SetMaxLines(int(lines));
}

} // namespace Battlenet2
