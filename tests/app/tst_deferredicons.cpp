// The style's standard icons, made when first drawn: the same pictures as
// the style's own, for icons asked for with and without an option, and the
// overflow arrow of a tool bar made under the wrapped style.
#include "app/DeferredStyleIcons.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionToolBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>

Q_DECLARE_METATYPE(QStyle::StandardPixmap)

namespace {

bool samePictures(const QIcon &a, const QIcon &b) {
    if (a.isNull() != b.isNull() || a.availableSizes() != b.availableSizes()) return false;
    for (const int side : {16, 24, 32})
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
            if (a.pixmap(side, mode).toImage() != b.pixmap(side, mode).toImage()) return false;
    return true;
}

} // namespace

class TestDeferredIcons : public QObject {
    Q_OBJECT

    std::unique_ptr<QStyle> m_plain; // the style as it comes, for comparison

private slots:
    void initTestCase() {
        const QString name = QApplication::style()->name();
        m_plain.reset(QStyleFactory::create(name));
        QVERIFY(m_plain);
        DeferredIconStyle::install();
        auto *wrapped = dynamic_cast<DeferredIconStyle *>(QApplication::style());
        QVERIFY(wrapped);
        QCOMPARE(wrapped->baseStyle()->name(), name);
        DeferredIconStyle::install(); // once only
        QCOMPARE(QApplication::style(), wrapped);
    }

    void sameAsTheStyle_data() {
        QTest::addColumn<QStyle::StandardPixmap>("icon");
        QTest::addColumn<bool>("withOption");
        QTest::newRow("tool bar arrow") << QStyle::SP_ToolBarHorizontalExtensionButton << false;
        QTest::newRow("tool bar arrow, option") << QStyle::SP_ToolBarHorizontalExtensionButton << true;
        QTest::newRow("vertical arrow, option") << QStyle::SP_ToolBarVerticalExtensionButton << true;
        QTest::newRow("title bar menu") << QStyle::SP_TitleBarMenuButton << false;
        QTest::newRow("title bar close") << QStyle::SP_TitleBarCloseButton << false;
        QTest::newRow("question") << QStyle::SP_MessageBoxQuestion << false;
        QTest::newRow("back arrow, option") << QStyle::SP_ArrowBack << true;
    }

    void sameAsTheStyle() {
        QFETCH(QStyle::StandardPixmap, icon);
        QFETCH(bool, withOption);
        QStyleOptionToolBar option;
        option.direction = Qt::RightToLeft; // the arrows have pictures of their own for it
        const QStyleOption *given = withOption ? &option : nullptr;
        const QIcon deferred = QApplication::style()->standardIcon(icon, given);
        QVERIFY(samePictures(deferred, m_plain->standardIcon(icon, given)));
        // A copy made before the icon was first drawn draws the same.
        const QIcon copy = QApplication::style()->standardIcon(icon, given);
        QIcon second = copy;
        QVERIFY(samePictures(second, deferred));
    }

    void toolBarArrow() {
        QToolBar bar;
        auto *arrow = bar.findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(arrow);
        QStyleOptionToolBar option;
        option.initFrom(&bar);
        QVERIFY(
            samePictures(arrow->icon(), m_plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option)));
    }
};

VELMORA_TEST_MAIN(TestDeferredIcons)
#include "tst_deferredicons.moc"
