#include "forms/TerminalMode.h"

#include "forms/frmBot.h"
#include "modules/Battlenet2.h"
#include "modules/chatlog/TerminalOutput.h"
#include "platform/Colors.h"
#include "platform/Console.h"

namespace TerminalMode {

namespace {
// In the window a line that cannot go out stays in the box; here nobody would
// see it there, so it is dropped and the operator told. The box is left out:
// a line of 64 K characters would only cost its layout.
void sendTyped(frmBot &window, const QString &line)
{
    if (!window.SendTyped(line))
        Battlenet2::WriteChat(QStringLiteral("Not connected; the line was not sent.\r\n"), platform::Red);
}
} // namespace

void Start(frmBot &window)
{
    // With standard output gone the bot goes on; its log files still get every line.
    platform::IgnoreBrokenPipes();
    TerminalOutput::StartTerminalOutput();
    // End of input (a service has none) leaves the bot running.
    auto *input = new platform::InputLines(0, &window);
    QObject::connect(input, &platform::InputLines::LineRead, &window,
                     [&window](const QString &line) { sendTyped(window, line); });
    QObject::connect(input, &platform::InputLines::LineCut, &window, [] {
        Battlenet2::WriteChat(QStringLiteral("A typed line had over %1 characters; only its start was taken.\r\n")
                                  .arg(platform::InputLines::MaxLineCharacters),
                              platform::Red);
    });
    auto *ending = new platform::TerminationSignals(&window);
    QObject::connect(ending, &platform::TerminationSignals::Received, &window, [&window] {
        window.mnuDisc_Click();
        window.mnuExit_Click();
    });
}

} // namespace TerminalMode
