#include "support/TestMain.h"
#include <QTest>
class TestSpelling : public QObject {
    Q_OBJECT private slots : void none() {}
};
VELMORA_TEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
