#include "scan/walk_check_win.h"

#include "base/ansi_win.h"
#include "base/file_win.h"
#include "scan/directory_reader_win.h"
#include "scan/folder_check.h"

#include <algorithm>

FolderCheck CheckFolders(const std::wstring& wideRoot, const std::vector<WalkedFolder>& folders, size_t count,
                         const ScanHook& hook) {
    FolderCheck check;
    if (folders.empty()) {
        return check;
    }
    count = std::min(count, folders.size());
    ErrorModeGuard quiet;
    std::vector<char> changed(folders.size(), 0);
    std::vector<FolderFacts> now(folders.size(), FolderFacts{});
    bool any = false;
    std::wstring folder;
    for (size_t i = 0; i < count; ++i) {
        if (hook && i % CheckHookInterval == 0 && i > 0 && hook()) {
            check.freshness = Freshness::Stopped;
            return check;
        }
        const WalkedFolder& was = folders[i];
        FolderFacts& facts = now[i];
        const FolderFacts* seen = nullptr;
        // The root and a link's target are opened and asked all their facts. Any other folder is
        // on its parent's volume and, when its parent's times stand, among its parent's entries
        // as it was (an entry cannot be made, renamed or removed without moving them): its
        // times are read without an open, and its identity, when its parent is listed again,
        // is compared there with the one its new entry gives.
        const bool ownVolume = was.parent < 0 || was.link;
        // One that could not be listed, or whose volume keeps no folder times, is listed again
        // whatever it tells now.
        if (was.listable && was.timesKept) {
            folder = wideRoot;
            folder += AnsiToWide(was.path);
            bool timesKept = false;
            facts.fileId = was.facts.fileId;
            switch (ownVolume ? LookAtFolder(folder, facts, &timesKept) : ReadFolderTimes(folder, facts)) {
            case FolderLook::Read:
                seen = &facts;
                break;
            case FolderLook::Unlistable:
                break;
            case FolderLook::Unknown:
                return check;
            }
        }
        if (!ownVolume) {
            facts.volume = now[was.parent].volume;
        }
        changed[i] = MustListAgain(was, seen);
        any = any || changed[i];
    }
    check.freshness = any ? Freshness::Changed : Freshness::Fresh;
    check.changed = std::move(changed);
    check.now = std::move(now);
    return check;
}
