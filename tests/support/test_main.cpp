#include "support/test_folders.h"

#include <gtest/gtest.h>

// The main of the tests without Qt: gtest's own, in folders of the process's own.
int main(int argc, char** argv) {
    const tamrek::test::TestFolders folders;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
