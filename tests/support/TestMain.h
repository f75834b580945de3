// The main function of widget tests: like QTEST_MAIN, without the offscreen
// platform's notes on window features it lacks, so that the warnings shown
// are our own. The browser module makes the shared GL context it needs on
// first use, as the program does.
#pragma once

#include <QApplication>
#include <QTest>

namespace VelmoraTest {

inline QtMessageHandler &testLogHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

// What the offscreen platform says about itself: "This plugin does not
// support raise()", "... propagateSizeHints()", ... for each call of a window
// feature it lacks; "OpenType support missing for ..." for each font its own
// font database cannot shape a script with; "No suitable graphics backend
// found" when the browser looks for a GPU it has not got; and the tray icon's
// connection to a platform signal it does not have.
inline bool isOffscreenNoise(const QString &text) {
    const QString message = text.trimmed();
    return message.startsWith(QLatin1String("This plugin does not support "))
           || message.startsWith(QLatin1String("OpenType support missing for "))
           || message == QLatin1String("No suitable graphics backend found")
           || message.contains(QLatin1String("QPlatformNativeInterface::systemTrayWindowChanged"));
}

inline void dropOffscreenNoise(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtWarningMsg && isOffscreenNoise(message)) return;
    if (QtMessageHandler next = testLogHandler()) next(type, context, message);
}

inline int runTests(QObject *test, int argc, char **argv) {
    // The test log installs its handler when the run starts: ours goes in
    // front of it and hands everything else on.
    QTest::qInit(test, argc, argv);
    testLogHandler() = qInstallMessageHandler(dropOffscreenNoise);
    const int failures = QTest::qRun();
    QTest::qCleanup();
    qInstallMessageHandler(nullptr);
    return failures;
}

} // namespace VelmoraTest

#define VELMORA_TEST_MAIN(TestObject)                                                                                  \
    int main(int argc, char **argv) {                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true); /* as QTEST_MAIN */                                                   \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return VelmoraTest::runTests(&test, argc, argv);                                                               \
    }
