#include "ui/walk_keeping_win.h"

#include "scan/kept_walk_win.h"

#include <utility>

namespace {

std::unique_ptr<KeptWalkFile> Reading;
std::string ReadingFolder;

std::unique_ptr<FolderWalk> WalkSetAside;
bool WalkSetAsideUnchanged = false;

}  // namespace

bool StartKeptWalkRead(const std::string& folder) {
    Reading = std::make_unique<KeptWalkFile>(KeptWalksFolder(), folder);
    ReadingFolder = folder;
    if (Reading->State() != KeptWalkFile::Progress::Reading) {
        Reading.reset();
        return false;
    }
    return true;
}

bool AdvanceKeptWalkRead() {
    // False also when no read was started. A read that has ended stays in Reading, where
    // TakeKeptWalk judges its state.
    return Reading && Reading->Advance() == KeptWalkFile::Progress::Reading;
}

bool KeptWalkReading() { return Reading && Reading->State() == KeptWalkFile::Progress::Reading; }

void FinishKeptWalkRead() {
    while (AdvanceKeptWalkRead()) {
    }
}

std::unique_ptr<FolderWalk> TakeKeptWalk(const std::string& folder, PathStore& list) {
    // Moved out first, so the read is over even when null is returned.
    std::unique_ptr<KeptWalkFile> read = std::move(Reading);
    if (!read || read->State() != KeptWalkFile::Progress::Read || folder != ReadingFolder) {
        return nullptr;
    }
    // The list is filled before the walk is built over it.
    list = std::move(read->Entries());
    return std::make_unique<FolderWalk>(folder, list, std::move(read->Folders()));
}

void SetWalkAside(std::unique_ptr<FolderWalk> walk, bool unchanged) {
    Reading.reset();
    // Only where a later check can tell what changed: the root's volume keeps folder times.
    if (walk && walk->Ended() && !walk->Stopped() && !walk->State().folders.empty() &&
        walk->State().folders[0].timesKept) {
        WalkSetAside = std::move(walk);
        WalkSetAsideUnchanged = unchanged;
    }
}

void KeepWalkOfRun() {
    const std::unique_ptr<FolderWalk> walk = std::move(WalkSetAside);
    if (!walk) {
        return;
    }
    const std::string keptFolder = KeptWalksFolder();
    if (WalkSetAsideUnchanged) {
        TouchKeptWalk(keptFolder, walk->Folder());
        return;
    }
    KeptWalkOrigin origin;
    if (KeptOriginOf(walk->Folder(), origin)) {
        WriteKeptWalk(keptFolder, origin, walk->State().entries, walk->State().folders);
    }
}
