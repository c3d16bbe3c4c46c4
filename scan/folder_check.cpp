/*
 * Settles every doubt towards listing again: records that cannot prove a folder unchanged are
 * turned down before its facts are compared.
 */
#include "scan/folder_check.h"

bool MustListAgain(const WalkedFolder& listed, const FolderFacts* now) {
    if (!now || !listed.listable || !listed.timesKept) {
        return true;
    }
    const FolderFacts& was = listed.facts;
    if (was.lastWrite + kSettleTime > listed.listedAt) {
        return true;
    }
    // XOR leaves only the differing attribute bits, so a changed archive bit (0x20) alone is
    // masked out and forces no new listing.
    return now->lastWrite != was.lastWrite || now->changeTime != was.changeTime || now->volume != was.volume ||
           now->fileId != was.fileId || ((now->attributes ^ was.attributes) & kComparedAttributes) != 0;
}
