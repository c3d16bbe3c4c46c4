/*
 * Turns a finished folder walk into a series of byte records and rebuilds the walk from them, with
 * helpers for the kept files' names, heads, frames and limits. The writer checks that the folders
 * nest, then goes down the tree with a stack, and its caller asks for one record after another
 * until there are no more. The reader takes the records in that same order and follows the same
 * items with its own stack, deriving paths and ranges instead of reading them. The Put and Get
 * functions mirror each other, so a change to what one side writes must be made on the other side
 * and in the format version.
 */
#include "scan/kept_walk.h"

#include "base/ansi.h"

#include <algorithm>

namespace {

constexpr char kHeadMagic[] = "PLKW";
// No name of a file or folder the walk lists comes near this (255 UTF-16 units are at most 765
// bytes of UTF-8), nor a folder's path near kLongestPath.
constexpr size_t kLongestName = 1024;
constexpr size_t kLongestPath = 4096;

// These letters stand in the file, so changing one makes files already written unreadable.
enum Item : char {
    kEnter = 'E',
    kNames = 'N',
    kLeave = 'L',
    kEnd = 'Z',
};

// Bits of the one flags byte stored with each folder. The reader refuses a byte with any other bit
// set, so a new flag must be added to its mask as well.
constexpr uint8_t kViaLink = 1;
constexpr uint8_t kListable = 2;
constexpr uint8_t kTimesKept = 4;
constexpr uint8_t kLink = 8;

// Writes the lowest byte first whatever the machine's own byte order: 0x0102 in 4 bytes becomes 02
// 01 00 00. Bits above the given number of bytes are dropped, so the value must fit.
void PutFixed(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// Seven bits per byte, lowest first, with the high bit set on every byte but the last. 300 becomes
// AC 02: its low seven bits are 44 (2C), marked as AC, and 300 >> 7 leaves 2. Zero takes one byte.
void PutNumber(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

void PutText(std::string& out, std::string_view text) {
    PutNumber(out, text.size());
    out += text;
}

bool GetFixed(std::string_view& in, int bytes, uint64_t& value) {
    // The length is checked before anything is consumed, so on failure both the input and the
    // value stay as they were.
    if (in.size() < static_cast<size_t>(bytes)) {
        return false;
    }
    value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= static_cast<uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    }
    in.remove_prefix(bytes);
    return true;
}

// Reads as many bytes as the target's type has. The types of the fields read this way must
// therefore agree with the byte counts the writer passes to PutFixed.
template <typename T>
bool GetFixedAs(std::string_view& in, T& value) {
    uint64_t wide = 0;
    if (!GetFixed(in, sizeof(T), wide)) {
        return false;
    }
    value = static_cast<T>(wide);
    return true;
}

// Only the shortest form of a number is the writer's.
bool GetNumber(std::string_view& in, uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (in.empty()) {
            return false;
        }
        const auto byte = static_cast<unsigned char>(in.front());
        in.remove_prefix(1);
        // The tenth byte has room for bit 63 only. Anything above 1 would overflow 64 bits or
        // announce an eleventh byte.
        if (shift == 63 && byte > 1) {
            return false;
        }
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) {
            // A last byte of zero adds nothing, so it is refused unless it is the whole number: 00
            // is zero, but 80 00 is not accepted as another spelling of it.
            return byte != 0 || shift == 0;
        }
    }
    return false;
}

// The text is a view into the record's own bytes, so it is valid only as long as they are. The
// size is compared with what is left before it is used to cut.
bool GetText(std::string_view& in, size_t longest, std::string_view& text) {
    uint64_t size = 0;
    if (!GetNumber(in, size) || size > longest || size > in.size()) {
        return false;
    }
    text = in.substr(0, size);
    in.remove_prefix(size);
    return true;
}

// A name within a folder: not empty, no separator, no terminator.
bool IsName(std::string_view name) {
    return !name.empty() && name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// The 64-bit FNV-1a hash of the lowercased text. File names are made from it, so a change here
// means walks kept earlier are no longer found under their folder's name.
uint64_t FoldedHash(const std::string& text) {
    uint64_t hash = 14695981039346656037ULL;
    for (const char byte : AnsiLower(text)) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Fills a fixed 16 digits from the right, so 0x2F gives fourteen zeros and then 2f. IsHex relies
// on this width and on the lowercase letters.
std::string Hex(uint64_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i) {
        text[i] = digits[value & 0xF];
        value >>= 4;
    }
    return text;
}

bool IsHex(std::string_view text) {
    return text.size() == 16 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool HasForm(std::string_view name, std::string_view prefix, std::string_view suffix) {
    // The length is compared first; the cuts after it depend on that to stay within the name.
    return name.size() == prefix.size() + 16 + suffix.size() && name.substr(0, prefix.size()) == prefix &&
           name.substr(name.size() - suffix.size()) == suffix && IsHex(name.substr(prefix.size(), 16));
}

}  // namespace

std::string KeptFileHead() {
    // The count of 4 leaves out the literal's terminator. With the 4 version bytes this makes the
    // 8 of kKeptFileHeadSize.
    std::string head(kHeadMagic, 4);
    PutFixed(head, kKeptWalkVersion, 4);
    return head;
}

bool IsKeptFileHead(std::string_view head) { return head.substr(0, kKeptFileHeadSize) == KeptFileHead(); }

std::string KeptFrame(size_t size) {
    std::string frame;
    PutFixed(frame, size, 4);
    return frame;
}

size_t KeptFramedSize(std::string_view frame) {
    uint64_t size = 0;
    // The largest size accepted is 1048576 + 16384 + 256 = 1065216 bytes: the longest plain record
    // and what sealing may add.
    if (!GetFixed(frame, 4, size) || size == 0 || size > kKeptRecordLimit + kKeptSealOverhead) {
        return 0;
    }
    return static_cast<size_t>(size);
}

std::string KeptWalkFileName(const std::string& folder) { return Hex(FoldedHash(folder)) + ".walk"; }

bool IsKeptWalkFileName(std::string_view name) { return HasForm(name, "", ".walk"); }

bool IsKeptWalkTemporaryName(std::string_view name) { return HasForm(name, "walk-", ".tmp"); }

std::string KeptWalkTemporaryName(uint64_t unique) { return "walk-" + Hex(unique) + ".tmp"; }

// Checks the folders' nesting only; the entries are checked as PutNames reaches them, so Valid can
// turn false after some records were given. The origin is held by reference and read at the first
// Next, so it must live until then. The target is capped because the reading side refuses frames
// above a limit built on kKeptRecordTarget.
KeptWalkWriter::KeptWalkWriter(const KeptWalkOrigin& origin, const PathStore& entries,
                               const std::vector<WalkedFolder>& folders, uint64_t writeNumber, size_t recordTarget)
    : origin_(origin), entries_(entries), folders_(folders), writeNumber_(writeNumber),
      recordTarget_(std::min(recordTarget, kKeptRecordTarget)) {
    // The ranges nest as a walk leaves them: the root holds every entry, and each folder's range
    // lies within its parent's, after its earlier siblings'.
    if (folders_.empty() || folders_[0].parent != -1 || !folders_[0].path.empty() || folders_[0].begin != 0 ||
        folders_[0].end != entries_.size()) {
        valid_ = false;
        return;
    }
    children_.resize(folders_.size());
    // For each folder, the entry up to which its range is used by the subfolders seen so far. In a
    // root of 0 to 10 with a first subfolder of 2 to 5, the next one must begin at 5 or later.
    std::vector<size_t> taken(folders_.size());
    taken[0] = 0;
    for (size_t i = 1; i < folders_.size() && valid_; ++i) {
        const WalkedFolder& folder = folders_[i];
        taken[i] = folder.begin;
        // A parent must come before its children, which also ensures that its taken value is
        // already set.
        if (folder.parent < 0 || static_cast<size_t>(folder.parent) >= i) {
            valid_ = false;
            break;
        }
        const WalkedFolder& parent = folders_[folder.parent];
        const std::string_view path = folder.path;
        valid_ = folder.begin >= taken[folder.parent] && folder.begin <= folder.end && folder.end <= parent.end &&
                 path.size() > parent.path.size() + 1 && path.substr(0, parent.path.size()) == parent.path &&
                 path.back() == '\\' &&
                 IsName(path.substr(parent.path.size(), path.size() - parent.path.size() - 1));
        taken[folder.parent] = folder.end;
        children_[folder.parent].push_back(static_cast<int>(i));
    }
}

// A record takes one item at least, whatever the target.
bool KeptWalkWriter::Full() const { return progressed_ && record_.size() + names_.size() >= recordTarget_; }

void KeptWalkWriter::Begin() {
    record_.clear();
    progressed_ = false;
    // The file's head is not sealed, so this copy of the version is the one the seal covers. Take
    // checks these three fields before it reads any item.
    PutFixed(record_, kKeptWalkVersion, 4);
    PutFixed(record_, writeNumber_, 8);
    PutFixed(record_, index_, 4);
}

void KeptWalkWriter::PutFolder(int index) {
    const WalkedFolder& folder = folders_[index];
    const size_t parentLength = folder.parent < 0 ? 0 : folders_[folder.parent].path.size();
    record_ += kEnter;
    // Keeps only the folder's own name: below a parent "a\" the path "a\bc\" gives 5 - 2 - 1 = 2
    // characters, "bc". The root has an empty path and no backslash to drop, so its name is empty.
    PutText(record_, std::string_view(folder.path).substr(parentLength, folder.path.size() - parentLength -
                                                                            (folder.parent < 0 ? 0 : 1)));
    const FolderFacts& facts = folder.facts;
    PutFixed(record_, facts.lastWrite, 8);
    PutFixed(record_, facts.changeTime, 8);
    PutFixed(record_, facts.volume, 8);
    PutFixed(record_, facts.fileId, 8);
    PutFixed(record_, facts.attributes, 4);
    PutFixed(record_, folder.listedAt, 8);
    record_ += static_cast<char>((folder.viaLink ? kViaLink : 0) | (folder.listable ? kListable : 0) |
                                 (folder.timesKept ? kTimesKept : 0) | (folder.link ? kLink : 0));
    // The new frame starts at the folder's first entry. Pushing may move the stack's storage, so
    // no reference to a frame may be used across this call.
    stack_.push_back({index, 0, folder.begin});
    progressed_ = true;
}

// Gathers names up to entry number to, or until the record is full; the frame remembers the place,
// and the next record goes on from there. An entry that lies in a subfolder with no range of its
// own still has a separator in its name and makes the state invalid.
void KeptWalkWriter::PutNames(int index, size_t to) {
    const std::string_view path = folders_[index].path;
    Frame& top = stack_.back();
    if (top.entry > to) {
        valid_ = false;
        return;
    }
    while (top.entry < to && !Full()) {
        const std::string_view entry = entries_[top.entry];
        const std::string_view name = entry.substr(std::min(path.size(), entry.size()));
        if (entry.substr(0, path.size()) != path || !IsName(name) || name.size() > kLongestName) {
            valid_ = false;
            return;
        }
        PutText(names_, name);
        ++nameCount_;
        progressed_ = true;
        ++top.entry;
    }
}

// Names are gathered apart because their count is written before them and is known only when the
// run ends. An empty run writes nothing, as the reader refuses a count of zero.
void KeptWalkWriter::FlushNames() {
    if (nameCount_ == 0) {
        return;
    }
    record_ += kNames;
    PutNumber(record_, nameCount_);
    record_ += names_;
    names_.clear();
    nameCount_ = 0;
}

void KeptWalkWriter::Close() {
    record_ += kEnd;
    PutNumber(record_, folders_.size());
    PutNumber(record_, entries_.size());
    // The index is raised only after this record is finished, so one more than it is the number of
    // records, this one included.
    PutNumber(record_, index_ + 1);
    done_ = true;
}

// False means either that the last record was given or that the state proved invalid, so the
// caller must ask Valid to tell them apart. For a root of entries 0 to 5 with a subfolder of 2 to
// 4 the items are: enter root, 2 names, enter subfolder, 2 names, leave, 1 name, leave, end.
bool KeptWalkWriter::Next(std::string& record) {
    if (done_ || !valid_) {
        return false;
    }
    Begin();
    if (!started_) {
        started_ = true;
        PutText(record_, origin_.folder);
        PutFixed(record_, origin_.volume, 4);
        PutFixed(record_, origin_.index, 8);
        PutText(record_, origin_.fileSystem);
        PutText(record_, origin_.volumeName);
        PutFixed(record_, origin_.volumeId, 8);
        PutText(record_, origin_.rootId);
        PutFolder(0);
    }
    while (!stack_.empty() && !Full() && valid_) {
        const int folder = stack_.back().folder;
        const std::vector<int>& children = children_[folder];
        const size_t child = stack_.back().child;
        // The folder's own files run up to where its next subfolder begins, or to its end when no
        // subfolder is left.
        const size_t to = child < children.size() ? folders_[children[child]].begin : folders_[folder].end;
        PutNames(folder, to);
        // The run was cut short by a full record or a bad entry; either one ends the loop at its
        // condition.
        if (!valid_ || stack_.back().entry < to) {
            continue;
        }
        // Names belong to the innermost open folder, so they must be written before another is
        // entered or this one is left.
        FlushNames();
        if (child < children.size()) {
            stack_.back().child = child + 1;
            // The parent goes on behind the subfolder's range once that is left. This is set
            // before PutFolder, which puts another frame on top.
            stack_.back().entry = folders_[children[child]].end;
            PutFolder(children[child]);
        } else {
            record_ += kLeave;
            stack_.pop_back();
            progressed_ = true;
        }
    }
    if (!valid_) {
        return false;
    }
    FlushNames();
    // The end is put in the same record that leaves the root, even if that record is already full.
    // Otherwise no frame would be left to start another record from.
    if (stack_.empty()) {
        Close();
    }
    ++index_;
    record = std::move(record_);
    record_.clear();
    return true;
}

// The lists must be empty at the start, or the root is refused, and must outlive the reader.
KeptWalkReader::KeptWalkReader(const KeptWalkOrigin& expected, PathStore& entries, std::vector<WalkedFolder>& folders)
    : expected_(expected), entries_(entries), folders_(folders) {}

bool KeptWalkReader::Take(std::string_view record) {
    // A refusal is final, and a record after the end is refused as well.
    if (failed_ || complete_) {
        failed_ = true;
        return false;
    }
    uint32_t version = 0;
    uint64_t writeNumber = 0;
    uint32_t index = 0;
    // Records must come in order from 0, and later ones must carry the first one's write number,
    // so records of two different writes cannot be mixed.
    bool good = GetFixedAs(record, version) && version == kKeptWalkVersion && GetFixedAs(record, writeNumber) &&
                GetFixedAs(record, index) && index == index_ && (index == 0 || writeNumber == writeNumber_);
    if (good && index == 0) {
        std::string_view folder;
        std::string_view fileSystem;
        std::string_view volumeName;
        std::string_view rootId;
        KeptWalkOrigin origin;
        good = GetText(record, kLongestPath, folder) && GetFixedAs(record, origin.volume) &&
               GetFixedAs(record, origin.index) && GetText(record, kLongestName, fileSystem) &&
               GetText(record, kLongestName, volumeName) && GetFixedAs(record, origin.volumeId) &&
               GetText(record, kLongestName, rootId);
        origin.folder = folder;
        origin.fileSystem = fileSystem;
        origin.volumeName = volumeName;
        origin.rootId = rootId;
        // Compared before any item is taken, so a walk made for another origin adds nothing to the
        // lists.
        good = good && origin == expected_;
        writeNumber_ = writeNumber;
    }
    good = good && TakeItems(record) && record.empty();
    ++index_;
    failed_ = !good;
    return good;
}

bool KeptWalkReader::TakeItems(std::string_view& in) {
    while (!in.empty()) {
        if (complete_) {
            return false;
        }
        const char item = in.front();
        in.remove_prefix(1);
        switch (item) {
        case kEnter: {
            std::string_view name;
            WalkedFolder folder;
            uint8_t flags = 0;
            FolderFacts& facts = folder.facts;
            // The fields must be read in the order PutFolder writes them. Once the root has been
            // left no other folder may be entered, so there is one tree only.
            if (rootLeft_ || !GetText(in, kLongestName, name) || !GetFixedAs(in, facts.lastWrite) ||
                !GetFixedAs(in, facts.changeTime) || !GetFixedAs(in, facts.volume) || !GetFixedAs(in, facts.fileId) ||
                !GetFixedAs(in, facts.attributes) || !GetFixedAs(in, folder.listedAt) || !GetFixedAs(in, flags) ||
                (flags & ~(kViaLink | kListable | kTimesKept | kLink))) {
                return false;
            }
            // With no folder open this can only be the root, which has no name and must be the
            // first thing in both lists.
            if (open_.empty()) {
                if (!folders_.empty() || !entries_.empty() || !name.empty()) {
                    return false;
                }
            } else {
                const std::string& parentPath = folders_[open_.back()].path;
                if (!IsName(name) || parentPath.size() + name.size() + 1 > kLongestPath) {
                    return false;
                }
                folder.parent = open_.back();
                folder.path.reserve(parentPath.size() + name.size() + 1);
                folder.path = parentPath;
                folder.path += name;
                folder.path += '\\';
            }
            folder.viaLink = (flags & kViaLink) != 0;
            folder.listable = (flags & kListable) != 0;
            folder.timesKept = (flags & kTimesKept) != 0;
            folder.link = (flags & kLink) != 0;
            folder.begin = entries_.size();
            // Provisional; the real end is set when the folder is left.
            folder.end = folder.begin;
            folders_.push_back(std::move(folder));
            open_.push_back(static_cast<int>(folders_.size()) - 1);
            break;
        }
        case kNames: {
            uint64_t count = 0;
            // Every name takes two bytes at least.
            if (open_.empty() || !GetNumber(in, count) || count == 0 || count > in.size() / 2) {
                return false;
            }
            const std::string& path = folders_[open_.back()].path;
            for (uint64_t i = 0; i < count; ++i) {
                std::string_view name;
                if (!GetText(in, kLongestName, name) || !IsName(name)) {
                    return false;
                }
                entries_.Append(path, name);
            }
            break;
        }
        case kLeave:
            if (open_.empty()) {
                return false;
            }
            // Everything appended since the folder was entered is in its range, the files of its
            // subfolders included.
            folders_[open_.back()].end = entries_.size();
            open_.pop_back();
            rootLeft_ = open_.empty();
            break;
        case kEnd: {
            uint64_t folderCount = 0;
            uint64_t entryCount = 0;
            uint64_t recordCount = 0;
            // The end counts only after the root was left and when all three totals agree. Take
            // raises the index after the items, so here it is still this record's own.
            if (!rootLeft_ || !GetNumber(in, folderCount) || !GetNumber(in, entryCount) ||
                !GetNumber(in, recordCount) || folderCount != folders_.size() || entryCount != entries_.size() ||
                recordCount != static_cast<uint64_t>(index_) + 1) {
                return false;
            }
            complete_ = true;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

std::vector<std::string> KeptFilesBeyondLimits(std::vector<KeptFileStamp> files, size_t maxFiles, uint64_t maxBytes,
                                               uint64_t now) {
    // A time ahead of now, as after the clock was set back, would otherwise keep a file among the
    // newest until the clock caught up.
    for (KeptFileStamp& file : files) {
        file.written = std::min(file.written, now);
    }
    // Newest first, with equal times ordered by name so that the answer does not depend on the
    // order of the listing.
    std::sort(files.begin(), files.end(), [](const KeptFileStamp& a, const KeptFileStamp& b) {
        return a.written != b.written ? a.written > b.written : a.name < b.name;
    });
    std::vector<std::string> beyond;
    // Never exceeds maxBytes, so the subtraction below cannot wrap. With a limit of 100 and sizes
    // 60, 50 and 10 from the newest on, 60 stays, 50 is more than the 40 left, and 10 goes too
    // although it would fit.
    uint64_t bytes = 0;
    size_t kept = 0;
    bool full = false;
    for (const KeptFileStamp& file : files) {
        // Once one does not fit, every older one goes too: the oldest go first.
        full = full || kept == maxFiles || file.bytes > maxBytes - bytes;
        if (full) {
            beyond.push_back(file.name);
        } else {
            bytes += file.bytes;
            ++kept;
        }
    }
    return beyond;
}
