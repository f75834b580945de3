// The style's standard icons made when they are first drawn. A tool bar, a
// document window and others ask the style for icons they may never show
// (a tool bar's overflow arrow, a window's title bar buttons); the style
// reads them from image files, and the first read of one loads every image
// format plugin of Qt with the libraries they need. The application style
// is wrapped in a proxy that hands out icons which ask the style only when
// drawn or measured, with the same pictures.
#pragma once

#include <QProxyStyle>

class DeferredIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

    // Wraps the application's style once; the look stays that of the style.
    static void install();
};
