// The drop-accepting list and text boxes, the folder-browse dialog and the
// application's tool-tip window.
#include "controls/KestrinControls.h"
#include "support/ScriptedDialogs.h"

#include "support/TestMain.h"

#include <QApplication>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// The path comes back whether or not the open succeeded, so a failed write shows up later as a
// wrong result in the calling test. The QFile closes as the function returns, which puts the bytes
// on disk before a caller drops the file. The caller keeps dir alive for as long as it needs the
// files, because QTemporaryDir deletes its folder when destroyed.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

// Drops the files on the widget as the desktop would.
void drop(QWidget *target, const QStringList &paths) {
    // Both events keep just a pointer to this object. It may live on the stack because sendEvent
    // delivers synchronously, before the function returns.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPointF at(5, 5);
    // The enter event goes first, as in a real drag, so that the target can accept the drag before
    // the drop arrives.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
}

} // namespace

// QTest runs the private slots in the order they are declared, and a slot named with _data
// supplies the rows for its namesake. The class is defined in a .cpp file, so the moc output has
// to be included at the end.
class TestSmallControls : public QObject {
    Q_OBJECT

private slots:
    void listBoxTakesTheFirstDroppedFile() {
        QTemporaryDir dir;
        const QString a = writeFile(dir, "a.html", "a"), b = writeFile(dir, "b.html", "b"),
                      c = writeFile(dir, "c.html", "c");
        TKestrinListBox list;
        list.addItem("kept");
        // Item views and text edits receive drag and drop through their viewport, so the events
        // are sent there and not to the list itself.
        drop(list.viewport(), {a, b, c});
        // One item was there already and three files were dropped. A count of 2 means that a was
        // appended and b and c were passed over.
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.item(1)->text(), a);
        QVERIFY(list.acceptDrops());

        // Text without files adds nothing.
        QMimeData text;
        text.setText("not a file");
        // No enter event precedes this drop, so the drop handling itself has to cope with data
        // that carries no URLs.
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &dropped);
        QCOMPARE(list.count(), 2);
    }

    void memoTextBecomesTheFileContent_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The text edit reports line breaks as a single \n, so CR LF has to count as one break,
        // not two. In the next row a lone CR and a lone LF each make a break.
        QTest::newRow("crlf") << QByteArray("one\r\ntwo") << "one\ntwo";
        QTest::newRow("cr and lf") << QByteArray("one\rtwo\nthree") << "one\ntwo\nthree";
        QTest::newRow("utf-8") << QString::fromUtf8("строка\nвторая").toUtf8() << QString::fromUtf8("строка\nвторая");
        // These six bytes are not valid UTF-8: 0xF1 would open a four-byte sequence, but 0xF2
        // cannot continue it. The memo has to read them as Windows-1251 instead.
        QTest::newRow("windows-1251") << QByteArray("\xf1\xf2\xf0\xee\xea\xe0") << QString::fromUtf8("строка");
    }
    void memoTextBecomesTheFileContent() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString first = writeFile(dir, "first.txt", bytes);
        const QString second = writeFile(dir, "second.txt", "ignored");
        TKestrinMemo memo;
        memo.setPlainText("old line one\nold line two");
        memo.selectAll();
        drop(memo.viewport(), {first, second});
        // The whole text is compared, so a remnant of the two old lines or the content of the
        // second file would fail the row.
        QCOMPARE(memo.toPlainText(), text);
    }

    void memoAnnouncesScrolling() {
        TKestrinMemo memo;
        // The widget is kept smaller than its text in both directions: 51 lines do not fit in 60
        // pixels, nor fifty x's in 100. Without NoWrap the long line would be folded and the
        // horizontal bar would have nothing to scroll.
        memo.resize(100, 60);
        memo.setLineWrapMode(QPlainTextEdit::NoWrap);
        memo.setPlainText(QString(50, 'x').append(QString("\nline").repeated(50)));
        memo.show();
        // The spies are attached after show(), so scroll bar changes made while the text is laid
        // out are not counted.
        QSignalSpy vertical(&memo, &TKestrinMemo::OnVScroll);
        QSignalSpy horizontal(&memo, &TKestrinMemo::OnHScroll);
        memo.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // The wait lets the event loop run, so the signal may come at once or later, but one step
        // has to give one announcement.
        QTRY_COMPARE(vertical.count(), 1);
        QVERIFY(memo.verticalScrollBar()->value() > 0);
        memo.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QTRY_COMPARE(horizontal.count(), 1);
    }

    void folderDialogReturnsTheFolderOrNothing() {
        ScriptedDialogs dialogs;
        // The script answers the first call with a folder and the second with nullopt, which
        // browse() has to turn into an empty string.
        dialogs.folderAnswers = {QString("/chosen/folder"), std::nullopt};
        const TKestrinBFDialog browse(dialogs);
        QCOMPARE(browse.browse("Search files", nullptr), QString("/chosen/folder"));
        QCOMPARE(browse.browse("Search files", nullptr), QString());
    }

    void hintIsAnEllipseWiderByFiveW() {
        TKestrinHintWindow hint;
        const QPoint at(100, 100);
        const QRect text = hint.hintRect("Find", at);
        hint.showHint("Find", at);
        // The padding is measured here independently of the window, with the font the hint is
        // expected to use. If a W were 7 pixels wide, the window would be 35 pixels wider than
        // hintRect() reports.
        const int fiveW = QFontMetrics(QFont("Courier New", 9)).horizontalAdvance("WWWWW");
        QCOMPARE(hint.width(), text.width() + fiveW);
        QCOMPARE(hint.height(), text.height());
        // The mask has to start at the window's own origin and span its full size, or part of the
        // text would be cut off.
        QCOMPARE(hint.mask(), QRegion(QRect(QPoint(0, 0), hint.size()), QRegion::Ellipse));
        QCOMPARE(hint.color(), QColor(Qt::white));
        QCOMPARE(hint.font().family(), QString("Courier New"));
        QCOMPARE(hint.font().pointSize(), 9);
        QCOMPARE(hint.palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
        QVERIFY(hint.windowFlags() & Qt::FramelessWindowHint);

        // Painted: navy text on white, the corners outside the ellipse left out.
        const QImage image = hint.grab().toImage();
        QCOMPARE(image.pixelColor(image.width() / 2, 1), QColor(Qt::white));
        // The thresholds leave room for smoothed glyph edges. Pure text colour (0, 0, 0x80)
        // passes, white fails on its red of 255 and black fails on its blue of 0. The search stops
        // at the first match.
        bool navy = false;
        for (int y = 0; y < image.height() && !navy; ++y)
            for (int x = 0; x < image.width() && !navy; ++x)
                navy = image.pixelColor(x, y).blue() > 0x60 && image.pixelColor(x, y).red() < 0x40;
        QVERIFY(navy);
    }

    void hintWrapsLongTextAndKeepsAmpersands() {
        TKestrinHintWindow hint;
        const QString longText = QString("word ").repeated(60);
        const QRect wrapped = hint.hintRect(longText, {});
        QVERIFY(wrapped.width() <= TKestrinHintWindow::MaxTextWidth + 10);
        // Sixty words have to be folded onto several lines; a single clipped line would satisfy
        // the width check alone.
        QVERIFY(wrapped.height() > 3 * QFontMetrics(hint.font()).height());
        // "&&" stays two characters wide: no mnemonic processing.
        QVERIFY(hint.hintRect("A&&B", {}).width() > hint.hintRect("A&B", {}).width());
    }

    void installedWindowShowsEveryToolTip() {
        TKestrinHintWindow::install();
        TKestrinHintWindow::install(); // once only
        TKestrinHintWindow *hint = TKestrinHintWindow::instance();
        QVERIFY(hint);
        QPushButton button("Go");
        button.setToolTip("Save & close");
        button.show();
        // The help event is sent by hand, so the test need not wait for the hover delay. The
        // button has no hint code of its own, so the window that appears comes from install().
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&button, &help);
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), QString("Save & close"));
        // A click on the button has to take the hint away.
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(!hint->isVisible());

        // Without a tool tip of its own the widget shows nothing of ours.
        QPushButton plain("Plain");
        plain.show();
        QHelpEvent none(QEvent::ToolTip, QPoint(2, 2), plain.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&plain, &none);
        // The click above already hid the window, so this shows that the second help event does
        // not bring it back.
        QVERIFY(!hint->isVisible());
    }
};

VELMORA_TEST_MAIN(TestSmallControls)
#include "tst_smallcontrols.moc"
