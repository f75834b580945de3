// The main function of widget tests that may show the Browser tab: like
// QTEST_MAIN with a widget application. The browser module makes the shared
// GL context it needs on first use, as the program does.
#pragma once

#include <QApplication>
#include <QTest>

#define VELMORA_TEST_MAIN(TestObject)                                   \
    int main(int argc, char **argv) {                                   \
        QApplication app(argc, argv);                                   \
        TestObject test;                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                      \
        return QTest::qExec(&test, argc, argv);                         \
    }
