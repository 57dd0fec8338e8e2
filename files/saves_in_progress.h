#pragma once

#include <string>

namespace tamrek::files {

// What the end of the process must wait for: a save in the middle of replacing its file, or of
// copying its new content into it in place, where an end would leave the file part new and part
// old. Every SafeSave holds a CommitInProgress for that stretch, and names its temporary files
// here while they exist.

// For the end of the process on a signal, called where anything may be called (the event loop):
// waits until no save is replacing or rewriting its file and removes the temporary files of the
// saves that have not begun to. From then on a save that would begin waits for the process to end.
void finishSavesForEnd();

// For a program that answers no signal itself (tamrek-render): SIGTERM, SIGINT and SIGHUP end
// it as their default action does, at once, or, when one arrives while a save replaces or
// rewrites its file, as soon as that is done. A signal that the program was started ignoring
// stays ignored.
void endOnSignalsAfterSaves();

// Held by a save from the moment it begins to replace or rewrite its file to the moment it is
// done.
class CommitInProgress {
  public:
    CommitInProgress();
    ~CommitInProgress();
    CommitInProgress(const CommitInProgress&) = delete;
    CommitInProgress& operator=(const CommitInProgress&) = delete;
};

// Creates a temporary file at path (O_EXCL) and names it as the save's until forgotten, so that
// the end of the process removes it; the descriptor, or -1 with errno set.
int createTemporaryFile(const std::string& path);
// The temporary file is renamed or removed: the end of the process leaves it alone.
void forgetTemporaryFile(const std::string& path);

} // namespace tamrek::files
