#pragma once
// The walk kept between runs, as bytes. A finished walk's state (its entries and every folder it
// listed) is written as a plain head and a sequence of records of about a megabyte, each of which
// the caller seals on its own (encrypts and authenticates) before it goes to the file, so that the
// next run can open and take one record at a time without holding the whole file. A file holds:
//
//   head: "PLKW" and the format version (4 bytes, little endian)
//   per record: the sealed record's length (4 bytes, little endian), the sealed record
//
// A plain record holds the format version, the write's number (the same in every record of one
// file), its own index, the walk's origin in the first record, then items: a folder entered (its
// name and what the walk records of it), the names of files in the folder entered last, a folder
// left, and in the last record the end with the totals. Files are stored by name within their
// folder and folders by name within their parent, in walk order, so each folder's range and path
// follow from where it stands and nothing read can point outside the list. Anything that is not
// exactly what the writer makes rejects the whole walk.
// Uses no process-wide variable.
#include "scan/path_store.h"
#include "scan/walk_state.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t kKeptWalkVersion = 1;
// A record is closed once its plain bytes reach this size.
constexpr size_t kKeptRecordTarget = 1024 * 1024;
// No plain record of ours is longer: the target and one item of the longest kind.
constexpr size_t kKeptRecordLimit = kKeptRecordTarget + 16 * 1024;
// What sealing may add to a record (the cipher's header, nonce and tag, with room to spare).
constexpr size_t kKeptSealOverhead = 256;
constexpr size_t kKeptFileHeadSize = 8;
constexpr size_t kKeptFrameSize = 4;

// Walks of at most this many folders are kept, at most this many bytes together.
constexpr size_t kKeptFoldersLimit = 8;
constexpr uint64_t kKeptBytesLimit = 256ULL * 1024 * 1024;

// What a kept walk was made for: the folder walked, as the walk was given it, and where it led
// (its volume and its index there). A walk read back is used only for the same folder leading to
// the same place.
struct KeptWalkOrigin {
    std::string folder;
    uint32_t volume = 0;
    uint64_t index = 0;
    bool operator==(const KeptWalkOrigin&) const = default;
};

// The file's plain head, and whether bytes begin with it.
std::string KeptFileHead();
bool IsKeptFileHead(std::string_view head);
// The frame before a sealed record of size bytes.
std::string KeptFrame(size_t size);
// The sealed record's size a frame announces; 0 when no sealed record of ours is that long.
size_t KeptFramedSize(std::string_view frame);

// The name of the file that keeps the folder's walk: the same for every spelling of the folder that
// differs in letter case only. Several folders may share one; the origin inside tells them apart.
std::string KeptWalkFileName(const std::string& folder);
// True for a name KeptWalkFileName makes, and for a temporary file of a write of one.
bool IsKeptWalkFileName(std::string_view name);
bool IsKeptWalkTemporaryName(std::string_view name);
// The temporary name of a write, made from a number the writer makes its own.
std::string KeptWalkTemporaryName(uint64_t unique);

// Makes the plain records of a finished walk, one at a time.
class KeptWalkWriter {
public:
    // entries and folders must outlive the writer and stay as they are meanwhile.
    // recordTarget: the plain bytes after which a record is closed.
    KeptWalkWriter(const KeptWalkOrigin& origin, const PathStore& entries, const std::vector<WalkedFolder>& folders,
                   uint64_t writeNumber, size_t recordTarget = kKeptRecordTarget);
    // False when the state is none a walk leaves (an entry outside the folder whose range holds it,
    // ranges that do not nest): such a state is not kept.
    bool Valid() const { return valid_; }
    // The next record into record; false once the last one was given.
    bool Next(std::string& record);

private:
    struct Frame {
        int folder;
        size_t child;  // the next of its subfolders to enter
        size_t entry;  // its next entry not given yet
    };
    void Begin();
    void PutFolder(int folder);
    void PutNames(int folder, size_t to);
    void FlushNames();
    void Close();
    bool Full() const;

    const KeptWalkOrigin& origin_;
    const PathStore& entries_;
    const std::vector<WalkedFolder>& folders_;
    uint64_t writeNumber_;
    size_t recordTarget_;
    std::vector<std::vector<int>> children_;
    std::vector<Frame> stack_;
    std::string record_;
    std::string names_;
    size_t nameCount_ = 0;
    uint32_t index_ = 0;
    bool valid_ = true;
    bool started_ = false;
    bool progressed_ = false;  // the record holds an item
    bool done_ = false;
};

// Takes the opened records of a kept walk in order and rebuilds the walk's state from them.
class KeptWalkReader {
public:
    // The walk must be of expected. entries and folders are filled as records are taken; after a
    // false answer they hold part of a walk and are to be dropped.
    KeptWalkReader(const KeptWalkOrigin& expected, PathStore& entries, std::vector<WalkedFolder>& folders);
    // False when the record is not what the next record of such a walk must be.
    bool Take(std::string_view record);
    // The last record has been taken: the state is whole.
    bool Complete() const { return complete_; }

private:
    bool TakeItems(std::string_view& in);

    KeptWalkOrigin expected_;
    PathStore& entries_;
    std::vector<WalkedFolder>& folders_;
    std::vector<int> open_;  // the folders entered and not yet left, innermost last
    uint64_t writeNumber_ = 0;
    uint32_t index_ = 0;
    bool complete_ = false;
    bool failed_ = false;
    bool rootLeft_ = false;
};

// One kept file as the folder's listing shows it.
struct KeptFileStamp {
    std::string name;
    uint64_t bytes = 0;
    uint64_t written = 0;  // last-write time; the walk used last is the newest
};
// The files to delete so that the newest of them stay within both limits: at most maxFiles, and
// at most maxBytes together (a file that alone exceeds it is deleted too).
std::vector<std::string> KeptFilesBeyondLimits(std::vector<KeptFileStamp> files, size_t maxFiles, uint64_t maxBytes);
