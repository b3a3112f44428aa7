/*
 * Each call reads ScrollBack, bounded to 1 through MaxScrollBack so that it fits an int, and sets
 * it on the window's chat box.
 */
#include "modules/chatlog/ScrollBack.h"

#include "modules/Battlenet2.h"
#include "platform/BotWindow.h"
#include "platform/RichTextBox.h"

namespace ScrollBack {

void ApplyScrollBack()
{
    const qint64 lines = Battlenet2::ReadNumberOption(QStringLiteral("ScrollBack"), 1, MaxScrollBack, DefaultScrollBack);
    platform::MainWindow().txtChannel->SetMaxLines(int(lines));
}

} // namespace ScrollBack
