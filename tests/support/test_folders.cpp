/*
 * Gives the process a private folder tree and points its environment variables there. The
 * constructor first reads the user's values and makes the display ones absolute, since its closing
 * loop overwrites HOME and XDG_RUNTIME_DIR, on which they depend. The destructor removes the tree
 * but leaves the variables as they are.
 */
#include "support/test_folders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace tamrek::test {

namespace {

// An unset variable and an empty one look the same to the callers.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

[[noreturn]] void fail(const std::string& what) {
    std::perror(what.c_str());
    std::exit(EXIT_FAILURE);
}

} // namespace

TestFolders::TestFolders() {
    const std::string temp = variable("TMPDIR");
    std::string pattern = (temp.empty() ? std::string("/tmp") : temp) + "/tamrek-test-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        fail("tests: no temporary folder in " + pattern);
    }
    root_ = name.data();

    // A display of the user's stays reachable: X finds its cookie through the home folder, and
    // Wayland its socket in the runtime folder.
    const std::string home = variable("HOME");
    if (variable("XAUTHORITY").empty() && !home.empty()) {
        setenv("XAUTHORITY", (home + "/.Xauthority").c_str(), 1);
    }
    const std::string wayland = variable("WAYLAND_DISPLAY");
    const std::string runtime = variable("XDG_RUNTIME_DIR");
    // An absolute name needs no folder. Otherwise wayland-0 with /run/user/1000 becomes
    // /run/user/1000/wayland-0.
    if (!wayland.empty() && wayland.front() != '/' && !runtime.empty()) {
        setenv("WAYLAND_DISPLAY", (runtime + "/" + wayland).c_str(), 1);
    }

    // Owner only, as Qt wants a runtime folder to be.
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {{"HOME", "home"},
                   {"XDG_CONFIG_HOME", "config"},
                   {"XDG_DATA_HOME", "data"},
                   {"XDG_STATE_HOME", "state"},
                   {"XDG_CACHE_HOME", "cache"},
                   {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& f : folders) {
        const std::string path = root_ + "/" + f.folder;
        if (mkdir(path.c_str(), 0700) != 0) {
            fail("tests: cannot make " + path);
        }
        setenv(f.variable, path.c_str(), 1);
    }
}

TestFolders::~TestFolders() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

} // namespace tamrek::test
