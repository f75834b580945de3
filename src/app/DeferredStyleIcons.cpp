// Standard icons asked of the style when first used.
#include "DeferredStyleIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <optional>

namespace {

class DeferredStandardIcon : public QIconEngine {
public:
    DeferredStandardIcon(const QStyle *style, QStyle::StandardPixmap which, std::optional<QStyleOption> option,
                         const QWidget *widget)
        : m_style(style), m_which(which), m_option(std::move(option)), m_widget(widget) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("VelmoraDeferredStandardIcon"); }
    QIconEngine *clone() const override {
        auto *copy = new DeferredStandardIcon(m_style, m_which, m_option, m_widget);
        copy->m_icon = m_icon;
        return copy;
    }

private:
    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    std::optional<QStyleOption> m_option;
    QPointer<const QWidget> m_widget;
    std::optional<QIcon> m_icon;

    QIcon &icon() {
        if (!m_icon)
            m_icon = m_style ? m_style->standardIcon(m_which, m_option ? &*m_option : nullptr, m_widget) : QIcon();
        return *m_icon;
    }
};

} // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const {
    if (!option) return QIcon(new DeferredStandardIcon(baseStyle(), icon, std::nullopt, widget));
    // A tool bar's overflow arrow takes only the direction from its tool
    // bar's option, which is kept as a plain option. Other icons made with
    // an option are made now: the style may read the option's own kind.
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
        QStyleOption plain(*option);
        plain.type = QStyleOption::SO_Default;
        plain.version = QStyleOption::Version;
        return QIcon(new DeferredStandardIcon(baseStyle(), icon, plain, widget));
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

void DeferredIconStyle::install() {
    QStyle *current = QApplication::style();
    if (!current || dynamic_cast<DeferredIconStyle *>(current)) return;
    // The proxy owns its base, and the application deletes the style it
    // replaces: the base is a new instance of the same style.
    QStyle *base = QStyleFactory::create(current->name());
    if (!base) return;
    auto *style = new DeferredIconStyle(base);
    style->setObjectName(current->objectName());
    QApplication::setStyle(style);
}
