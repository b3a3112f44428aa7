// The text caret rests once nobody types or clicks, and blinks again on input.
#include "platform/CaretRest.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

class tst_Caret : public QObject
{
    Q_OBJECT
private slots:
    void restsWhenIdleAndBlinksAgainOnInput();
};

void tst_Caret::restsWhenIdleAndBlinksAgainOnInput()
{
    // The normal blink time, which input must restore exactly.
    const int blink = QApplication::cursorFlashTime();
    QVERIFY(blink > 0);
    // The rest starts after 100 ms without input.
    platform::RestCaretWhenIdle(100);
    QLineEdit edit;
    edit.show();
    edit.setFocus();
    // The rest is shown by the flash time becoming 0; QTRY waits for it to happen.
    QTRY_COMPARE(QApplication::cursorFlashTime(), 0);

    QTest::keyClick(&edit, Qt::Key_A);
    // A key press restores blinking at once and still reaches the edit.
    QCOMPARE(QApplication::cursorFlashTime(), blink);
    QCOMPARE(edit.text(), QStringLiteral("a"));
    QTRY_COMPARE(QApplication::cursorFlashTime(), 0);

    QTest::mouseClick(&edit, Qt::LeftButton);
    QCOMPARE(QApplication::cursorFlashTime(), blink);
}

QTEST_MAIN(tst_Caret)
#include "tst_caret.moc"
