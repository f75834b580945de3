// Edge snapping as a function of the work area and the proposed frame.
#include "app/core/EdgeSnap.h"

#include <QTest>

// Checks snapToWorkArea row by row: snapping_data supplies a work area, a proposed frame and the
// expected frame, and snapping compares the result. The expected frames keep the proposed size;
// only the position may change. An edge within 50 pixels, inclusive, pulls the frame to it, and a
// frame hanging outside is brought back in. Each axis is settled separately.
class TestShellSnap : public QObject {
    Q_OBJECT
private slots:
    void snapping_data() {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QRect>("proposed");
        QTest::addColumn<QRect>("expected");
        const QRect screen(0, 0, 1280, 800);
        QTest::newRow("40 from the left snaps") << screen << QRect(40, 200, 600, 400) << QRect(0, 200, 600, 400);
        QTest::newRow("60 from the left stays") << screen << QRect(60, 200, 600, 400) << QRect(60, 200, 600, 400);
        QTest::newRow("exactly 50 snaps") << screen << QRect(50, 200, 600, 400) << QRect(0, 200, 600, 400);
        // Right-aligned means x = 1280 - 600 = 680; the proposed 640 leaves a gap of 40, so the
        // frame moves right.
        QTest::newRow("near the right edge") << screen << QRect(640, 200, 600, 400) << QRect(680, 200, 600, 400);
        QTest::newRow("near the top") << screen << QRect(300, 30, 600, 400) << QRect(300, 0, 600, 400);
        QTest::newRow("near the bottom") << screen << QRect(300, 370, 600, 400) << QRect(300, 400, 600, 400);
        QTest::newRow("partly off to the left") << screen << QRect(-300, 200, 600, 400) << QRect(0, 200, 600, 400);
        QTest::newRow("partly off the bottom") << screen << QRect(300, 700, 600, 400) << QRect(300, 400, 600, 400);
        // Too large to fit, so left and top give way: x = 1280 - 1500 = -220 and y = 800 - 900 =
        // -100.
        QTest::newRow("larger than the work area aligns right and bottom")
            << screen << QRect(100, 100, 1500, 900) << QRect(-220, -100, 1500, 900);
        // A task bar on the left and one at the top: the work area starts further in.
        const QRect inset(48, 30, 1232, 770);
        // Distances count from the work area, not from zero: 88 - 48 = 40 snaps, while 108 - 48 =
        // 60 below does not.
        QTest::newRow("inset: 40 from the left edge") << inset << QRect(88, 300, 600, 300) << QRect(48, 300, 600, 300);
        QTest::newRow("inset: under the top bar") << inset << QRect(300, 10, 600, 300) << QRect(300, 30, 600, 300);
        QTest::newRow("inset: 60 away stays") << inset << QRect(108, 300, 600, 300) << QRect(108, 300, 600, 300);
    }
    void snapping() {
        QFETCH(QRect, workArea);
        QFETCH(QRect, proposed);
        QFETCH(QRect, expected);
        QCOMPARE(snapToWorkArea(workArea, proposed), expected);
    }
};

QTEST_GUILESS_MAIN(TestShellSnap)
#include "tst_shellsnap.moc"
