// Random bytes as the gateway would send them: cut into blocks, decoded line
// by line as the socket does, and fed through framing, dispatch and every handler into
// the real window.
#include "FuzzBot.h"

#include "modules/Battlenet.h"
#include "platform/LineDecoder.h"
#include "platform/ListViewControl.h"
#include "platform/RichTextBox.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    frmBot &bot = FuzzBot();
    platform::LineDecoder decoder;
    // The first byte of each block gives the length of the block after it.
    size_t at = 0;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at] + 1, size - at - 1);
        ++at;
        const QByteArray bytes(reinterpret_cast<const char *>(data + at), qsizetype(length));
        at += length;
        Battlenet::ReceiveData(decoder.Feed(bytes));
    }
    Battlenet::ResetReceive();
    // Keep one run from growing the next one's window.
    bot.txtChannel->SetText(QString());
    bot.ChannelUsers->Clear();
    // The log's text box queues a call to itself for every change it sees;
    // the program's event loop runs them at once, and so must this one, or
    // they pile up for the whole run.
    platform::PumpEvents();
    return 0;
}
