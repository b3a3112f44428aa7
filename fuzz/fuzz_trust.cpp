// The privilege rule and the chat path under random command streams: the
// world, the stream and the promises checked after each line are described
// in TrustProperty.h. A broken promise aborts with the line that broke it.
#include "FuzzBot.h"
#include "TrustProperty.h"

#include "platform/RichTextBox.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TrustProperty::Harness harness(FuzzBot());
    const QString broken = harness.Run(data, size);
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "broken promise: %s\n", qPrintable(broken));
        std::abort();
    }
    // Keep one run from growing the next one's window.
    FuzzBot().txtChannel->SetText(QString());
    platform::PumpEvents();
    return 0;
}
