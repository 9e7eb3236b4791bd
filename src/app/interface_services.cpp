/*
 * Installs this object's service members as platform::CurrentServices() while it lives;
 * destruction closes the window and the message box, then restores the previous services.
 */
#include "app/interface_services.h"

namespace kovrel::app {

InterfaceServices::InterfaceServices() : previous_(platform::CurrentServices()) {
    platform::CurrentServices() =
        platform::Services{&window, &messageBox, &tray, &launcher, &writerLockWait};
}

InterfaceServices::~InterfaceServices() {
    Close();
    platform::CurrentServices() = previous_;
}

void InterfaceServices::Close() {
    window.Close();
    messageBox.Close();
}

} // namespace kovrel::app
