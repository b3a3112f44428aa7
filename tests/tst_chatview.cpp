// The chat log's own view: wrapping, selection and copy, and where it stands
// while lines arrive and old ones drop.
#include "platform/ChatView.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

class tst_ChatView : public QObject
{
    Q_OBJECT
private slots:
    void wrapsAgainWhenTheWidthChanges();
    void selectAndCopyWithTheKeyboard_data();
    void selectAndCopyWithTheKeyboard();
    void selectAndCopyWithTheMouse();
    void staysPutWhenScrolledBackWhileLinesDrop();
};

namespace {
constexpr int Margin = 4; // the view's margin around the text

// A shown view over a log of its own, as the main window has it.
struct View
{
    ChatView view;
    RichTextBox log{&view};

    explicit View(int width, int height = 200)
    {
        view.setStyleSheet(QStringLiteral("ChatView { background-color: black; border: none; }"));
        view.resize(width, height);
        view.show();
    }
    void write(const QString &text, quint32 color = platform::White)
    {
        log.SetSelStart(log.TextLength());
        log.SetSelColor(color);
        log.SetSelText(text);
    }
    void writeLines(int from, int count)
    {
        for (int i = from; i < from + count; ++i)
            write(QStringLiteral("line %1\r\n").arg(i));
    }
    bool frameEnds()
    {
        QSignalSpy ended(&view, &ChatView::FrameEnded);
        if (!ended.wait())
            return false;
        // The scroll bar may have come or gone, and the text width with it.
        QCoreApplication::sendPostedEvents();
        return true;
    }
    int rowHeight() const { return view.fontMetrics().height(); }
    QPoint rowCentre(int row) const { return QPoint(1, Margin + row * rowHeight() + rowHeight() / 2); }
    QImage shown() const { return view.viewport()->grab().toImage(); }
    // Whether anything is drawn on a row of text.
    bool rowInked(int row) const
    {
        const QImage image = shown();
        const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
        for (int y = Margin + row * rowHeight() + 1; y < Margin + (row + 1) * rowHeight() - 1; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != background)
                    return true;
            }
        }
        return false;
    }
};

QString lines(int from, int count)
{
    QStringList all;
    for (int i = from; i < from + count; ++i)
        all << QStringLiteral("line %1").arg(i);
    return all.join(u'\n');
}
} // namespace

void tst_ChatView::wrapsAgainWhenTheWidthChanges()
{
    View v(200);
    v.write(QStringLiteral("words that wrap ").repeated(6) + "\r\n", platform::Green);
    QVERIFY(v.frameEnds());
    QVERIFY(v.rowInked(0));
    QVERIFY(v.rowInked(1));

    v.view.resize(2000, 200);
    QTRY_VERIFY(!v.rowInked(1));
    QVERIFY(v.rowInked(0));

    v.view.resize(200, 200);
    QTRY_VERIFY(v.rowInked(1));
}

void tst_ChatView::selectAndCopyWithTheKeyboard_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("copied");
    const int all = 3000;
    QTest::newRow("the whole log, line by line") << QStringList{"Ctrl+A"} << lines(0, all) + "\n";
    QTest::newRow("from the start, down and to the end of a line")
        << QStringList{"Ctrl+Home", "Shift+Down", "Shift+Down", "Shift+End"} << lines(0, 3);
    QTest::newRow("from the end, up over line ends")
        << QStringList{"Ctrl+End", "Shift+Up", "Shift+Up", "Shift+Up"} << lines(all - 3, 3) + "\n";
    QTest::newRow("by characters across a line end")
        << QStringList{"Ctrl+Home", "Down", "End", "Left", "Shift+Right", "Shift+Right", "Shift+Right"}
        << QStringLiteral("1\nl");
}

void tst_ChatView::selectAndCopyWithTheKeyboard()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, copied);
    View v(300);
    v.writeLines(0, 3000);
    QVERIFY(v.frameEnds());
    QApplication::clipboard()->clear();
    v.view.setFocus();
    for (const QString &key : keys)
        QTest::keySequence(&v.view, QKeySequence::fromString(key));
    QCOMPARE(v.view.SelectedText(), copied);
    QTest::keySequence(&v.view, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), copied);
}

void tst_ChatView::selectAndCopyWithTheMouse()
{
    View v(300);
    v.writeLines(0, 3000);
    QVERIFY(v.frameEnds());
    v.view.verticalScrollBar()->setValue(100); // line 100 at the top
    QWidget *area = v.view.viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, v.rowCentre(1));
    QTest::mouseMove(area, v.rowCentre(3));
    QTest::mouseMove(area, v.rowCentre(4));
    QTest::mouseRelease(area, Qt::LeftButton, {}, v.rowCentre(4));
    QCOMPARE(v.view.SelectedText(), lines(101, 3) + "\n");
    // Shift and a click extend the selection; it outlives new lines.
    QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, v.rowCentre(2));
    v.writeLines(3000, 50);
    QVERIFY(v.frameEnds());
    QCOMPARE(v.view.SelectedText(), lines(101, 1) + "\n");
}

void tst_ChatView::staysPutWhenScrolledBackWhileLinesDrop()
{
    View v(300);
    v.log.SetMaxLines(100);
    v.writeLines(0, 300); // lines 200 to 299 are kept
    QVERIFY(v.frameEnds());
    QScrollBar *bar = v.view.verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    bar->setValue(40); // line 240 at the top
    const QImage before = v.shown();

    v.writeLines(300, 30); // lines 200 to 229 drop
    QVERIFY(v.frameEnds());
    QCOMPARE(bar->value(), 10);
    QCOMPARE(v.shown(), before);

    // Once the line at the top drops, the oldest line is there.
    v.writeLines(330, 20);
    QVERIFY(v.frameEnds());
    QCOMPARE(bar->value(), 0);
    QVERIFY(bar->maximum() > 0);
    QVERIFY(v.shown() != before);

    // Back at the end, it follows again.
    bar->setValue(bar->maximum());
    v.writeLines(350, 100);
    QVERIFY(v.frameEnds());
    QCOMPARE(bar->value(), bar->maximum());
}

QTEST_MAIN(tst_ChatView)
#include "tst_chatview.moc"
