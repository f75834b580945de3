// Last-resort guard around event delivery.
#include "VelmoraApplication.h"

#include "ErrorGuard.h"

VelmoraApplication::VelmoraApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool VelmoraApplication::notify(QObject *receiver, QEvent *event) {
    // An error thrown during delivery skips the assignment below, so the event is then reported as
    // not handled.
    bool handled = false;
    ErrorGuard(m_errorLog).run([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
