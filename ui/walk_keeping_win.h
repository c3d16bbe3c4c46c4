#pragma once
// The walk kept between runs, for the search flow: the folder's kept walk read in the dialog's idle
// time at the start, one record a slice; the finished walk set aside in memory when the search or
// the dialog is done with it, and kept (written to disk) at the end of the run, once the window is
// hidden.
#include "scan/path_store.h"
#include "scan/folder_walk_win.h"

#include <memory>
#include <string>

// Starts the read of the folder's kept walk; false when there is none to read.
bool StartKeptWalkRead(const std::string& folder);
// Reads one more record; true while more remain.
bool AdvanceKeptWalkRead();
// A read has started and not ended.
bool KeptWalkReading();
// Reads every record still to read, at once.
void FinishKeptWalkRead();
// Ends the read. When it read the whole kept walk of folder and found it sound: the walk, ended as
// it was kept, with its files moved into list. Otherwise null, and list is left as it was.
std::unique_ptr<FolderWalk> TakeKeptWalk(const std::string& folder, PathStore& list);

// Sets the walk of the run aside, once it is over. A walk that ran to its end on a volume that keeps
// folder times is set aside for KeepWalkOfRun; any other is dropped. The walk's list must stay as
// it is until then.
void SetWalkAside(std::unique_ptr<FolderWalk> walk, bool unchanged);
// At the end of the run, the window hidden: keeps the walk set aside, once: writes it to disk, or,
// when it is the kept walk as it was read (unchanged), only marks that one as used.
void KeepWalkOfRun();
