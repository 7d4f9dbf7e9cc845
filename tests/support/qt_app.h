// Makes sure the test program has its one application object, which the
// message loop, the timer and the serial port need. Call it at the start of a
// test (or of a fixture's SetUp); later calls do nothing. A window test that
// makes its own QApplication does so before calling this.
#pragma once

namespace testsupport {

void EnsureQtApp();

}  // namespace testsupport
