#pragma once

#include <string>

namespace tamrek::test {

// Folders of the test process's own in place of the user's, for as long as the object lives:
// HOME and the XDG configuration, data, state, cache and runtime folders all point into one new
// temporary folder, which goes at the end with everything in it. Made in main before the
// QApplication, so that Qt's settings (the file chooser's sidebar, say), the kept sets and the
// programs that tests start never write into the user's home. A test may still set any of these
// variables for itself.
class TestFolders {
  public:
    TestFolders();
    ~TestFolders();
    TestFolders(const TestFolders&) = delete;
    TestFolders& operator=(const TestFolders&) = delete;

  private:
    std::string root_;
};

} // namespace tamrek::test
