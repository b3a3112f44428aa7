// The property test of fuzz/fuzz_trust.cpp over a fixed set of random
// streams, so every run of the suite checks the same promises.
#include "BotFixture.h"
#include "TrustProperty.h"

#include "modules/Battlenet.h"

#include <QRandomGenerator>
#include <QTest>

class tst_TrustProperty : public QObject
{
    Q_OBJECT
private slots:
    void randomCommandStreams();
};

void tst_TrustProperty::randomCommandStreams()
{
    BotFixture f;
    TrustProperty::Harness harness(*f.bot);
    QRandomGenerator random(20261213);
    for (int run = 0; run < 300; ++run) {
        QByteArray bytes(400, '\0');
        for (char &byte : bytes)
            byte = char(random.bounded(256));
        const QString broken = harness.Run(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
        QVERIFY2(broken.isEmpty(), qPrintable(QString("run %1: %2").arg(run).arg(broken)));
    }
}

QTEST_MAIN(tst_TrustProperty)
#include "tst_trustproperty.moc"
