#pragma once
// The rule that tells, at a search, which folders a walk listed must be listed again to give the
// tree as it is now, from what each folder was when it was listed and what the system tells of it
// now. Plain rules, no system calls.
// Uses no process-wide variable.
#include "scan/walk_state.h"

#include <cstdint>

// A folder whose last-write time is this close to the start of its listing (or later) may change
// again within the same tick of the file system's clock and keep its time (Linux stamps times from
// a clock that moves in steps of a few milliseconds; other systems keep coarser times).
constexpr uint64_t kSettleTime = 2 * 10000000ULL;  // 2 s in 100-ns units

// The attributes whose change means the folder is no longer what was listed: a folder that became
// a link, a file, or read-only (which is how Wine shows a folder whose owner lost its permissions).
// The values are the system's FILE_ATTRIBUTE_READONLY, _DIRECTORY and _REPARSE_POINT.
constexpr uint32_t kComparedAttributes = 0x1 | 0x10 | 0x400;

// Whether the folder must be listed again, given what the system tells of it now at the same path
// (nothing when it is gone). Unchanged only when its last-write time, its change time, its volume
// and file ID and its compared attributes are as they were, it could be listed, its volume moves
// folder times, and its time was not too close to its listing. A folder reached through a link is
// judged like any other, by the facts of its target and the volume it is on.
bool MustListAgain(const WalkedFolder& listed, const FolderFacts* now);
