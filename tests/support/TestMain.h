// The main function of widget tests: like QTEST_MAIN, with the application
// attribute the browser module needs set before the application exists.
#pragma once

#include <QApplication>
#include <QTest>

#define VELMORA_TEST_MAIN(TestObject)                                   \
    int main(int argc, char **argv) {                                   \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);     \
        QApplication app(argc, argv);                                   \
        TestObject test;                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                      \
        return QTest::qExec(&test, argc, argv);                         \
    }
