/*
 * Passes the test programs' request for an application object to platform::EnsureApplication.
 */
#include "qt_app.h"

#include "platform/event_loop.h"

namespace testsupport {

void EnsureQtApp() { platform::EnsureApplication(); }

}  // namespace testsupport
