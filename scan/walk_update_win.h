#pragma once
// The update of a walk that ran to its end, after a look at its folders: the folders that must be
// listed again are, and the rest taken over from the walk as it was, so that the list is what a
// new walk of the tree would give.
// Uses no process-wide variable.
#include "scan/scan_hook.h"
#include "scan/tree_walk_win.h"
#include "scan/walk_check_win.h"

#include <cstddef>

// Makes the walk's state the tree as it is now, as check found it: Changed: every folder to be
// listed again is, and the rest taken over; WalkAgain: the whole tree walked again; otherwise
// nothing. The hook as in a walk, at the files listed; a stop leaves the list cut there. Answers
// how many folders were listed.
size_t UpdateWalk(TreeWalk& walk, const FolderCheck& check, const ScanHook& hook);
