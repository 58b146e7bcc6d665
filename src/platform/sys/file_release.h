// Closing the last descriptor of a file that a save has just replaced.
#pragma once

namespace zplat {

// Closes `fd` on a helper thread. The descriptor must be of a file no longer
// reachable by any name (a save renamed its successor over it): the file system
// frees its blocks at that last close and may wait for its journal to do so,
// which a save need not wait for. Closes at once in a forked child, or when
// too many closes are already waiting.
void CloseReplacedFileSoon(int fd);

// Waits until every close handed over so far is done.
void WaitForReplacedFileCloses();

}  // namespace zplat
