// The kept walk's records: every kind of tree the walk makes comes back as it was, field for
// field, in records of about the size asked for; records missing, cut, reordered, from another
// write or for another folder never give a walk.
#include "scan/kept_walk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A walk's state as the walk leaves it, described by its events in walk order: "+name" enters a
// subfolder, "-" leaves the folder entered last, anything else is a file in it. Each folder gets
// times, attributes and flags of its own, so that every field is seen to come back.
struct Walked {
    // Folder 0 is the root, entered before the first event with parent -1 and an empty path. An
    // event "-" must match an earlier "+name": one too many closes the root, and the next file or
    // folder would then find no open folder to go into.
    explicit Walked(const std::vector<std::string>& events) {
        // Holds the indexes of the folders still open, innermost last. Indexes stay right when
        // folders grows and moves its elements, which pointers or references to them would not.
        std::vector<int> open;
        Enter(open, "");
        for (const std::string& event : events) {
            if (event == "-") {
                // The range is half open and takes in what lies in subfolders too. For {"top",
                // "+a", "one", "-"} folder a gets 1 to 2, and the root, closed after the events,
                // gets 0 to 2.
                folders[open.back()].end = entries.size();
                open.pop_back();
            } else if (event[0] == '+') {
                Enter(open, event.substr(1));
            } else {
                entries.Append(folders[open.back()].path, event);
            }
        }
        // Closes the root, and with it whatever folders the events left open, so a list of events
        // may stop without its last "-".
        while (!open.empty()) {
            folders[open.back()].end = entries.size();
            open.pop_back();
        }
    }
    // Appends a folder and makes it the innermost open one. A parent is thus stored before its
    // subfolders and has the lower index, which is the order the reader's result is compared in.
    void Enter(std::vector<int>& open, const std::string& name) {
        WalkedFolder folder;
        const int index = static_cast<int>(folders.size());
        folder.parent = open.empty() ? -1 : open.back();
        // Paths are relative to the root and end in a backslash: "+a" and then "+b" give "a\" and
        // "a\b\". The root's name is not used, its path stays empty.
        folder.path = open.empty() ? "" : folders[open.back()].path + name + "\\";
        // The times grow with the index and differ from one another within a folder, so a value
        // read back into the wrong folder or the wrong field shows up as a mismatch. For folder 0
        // the change time is 7 above the last write.
        folder.facts.lastWrite = 0x01DA000000000000ULL + 0x123456789ULL * index;
        folder.facts.changeTime = folder.facts.lastWrite + 0x1111ULL * index + 7;
        folder.facts.volume = 0xABCD0000EF010000ULL + (index % 2);
        // Sets bits in the upper half of the 64 as well as the lower, so an ID cut to 32 bits
        // would not compare equal. Folder 0 gets 0x0001000000000180.
        folder.facts.fileId = 0x0001000000000100ULL * (index + 1) + 0x80;
        // The two optional bits follow different periods, so folders occur with neither, one or
        // both: index 1 gives 0x410, index 2 gives 0x11 and index 10 gives 0x411.
        folder.facts.attributes = 0x10 | (index % 3 == 1 ? 0x400 : 0) | (index % 4 == 2 ? 0x1 : 0);
        folder.listedAt = folder.facts.lastWrite + 36000000000ULL + index;
        // The four flags have periods 3, 6, 5 and 7, so that they do not change together and
        // swapped flags are noticed. A folder with link set has viaLink set too: indexes 1 and 7
        // have both, 4 and 10 only viaLink.
        folder.viaLink = index % 3 == 1;
        folder.link = index % 6 == 1;
        folder.listable = index % 5 != 3;
        folder.timesKept = index % 7 != 4;
        // The range starts at the files listed so far, since those belong to folders before or
        // above this one. The end is only provisional until the folder is left.
        folder.begin = folder.end = entries.size();
        folders.push_back(folder);
        open.push_back(index);
    }
    PathStore entries;
    std::vector<WalkedFolder> folders;
};

// No part is empty or zero, so each can be changed or cleared by a test. The root ID needs its
// length of 16 given, as it holds zero bytes that would end a plain literal early; its first eight
// bytes are the index in little endian, and the last byte, 1, lies beyond them.
const KeptWalkOrigin kOrigin{"C:\\Video\\Target\\", 0x1234ABCD, 0x0000000500001234ULL, "NTFS",
                             "\\\\?\\Volume{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}\\", 0x1122334455667788ULL,
                             std::string("\x34\x12\0\0\x05\0\0\0\0\0\0\0\0\0\0\x01", 16)};

// kOrigin with one of its parts changed.
KeptWalkOrigin OriginWith(const std::function<void(KeptWalkOrigin&)>& change) {
    KeptWalkOrigin origin = kOrigin;
    change(origin);
    return origin;
}

// Writes the walk out whole and returns its records in order. Valid is asked before and after,
// because a state that cannot be written may be found only while Next goes through it. Two calls
// with different write numbers give the same walk as two separate writes.
std::vector<std::string> Records(const Walked& walked, size_t target, uint64_t writeNumber = 77,
                                 const KeptWalkOrigin& origin = kOrigin) {
    KeptWalkWriter writer(origin, walked.entries, walked.folders, writeNumber, target);
    EXPECT_TRUE(writer.Valid());
    std::vector<std::string> records;
    std::string record;
    while (writer.Next(record)) {
        records.push_back(record);
    }
    EXPECT_TRUE(writer.Valid());
    return records;
}

// Whether the records read as a whole walk; the walk read into *read when given.
bool Reads(const std::vector<std::string>& records, Walked* read = nullptr, const KeptWalkOrigin& origin = kOrigin) {
    // Reads into stores of its own, so a record that is refused leaves *read untouched. When the
    // records are taken but the walk is not complete, *read is filled all the same: callers must
    // look at the result before they use it.
    PathStore entries;
    std::vector<WalkedFolder> folders;
    KeptWalkReader reader(origin, entries, folders);
    for (const std::string& record : records) {
        if (!reader.Take(record)) {
            return false;
        }
    }
    if (read) {
        read->entries = std::move(entries);
        read->folders = std::move(folders);
    }
    return reader.Complete();
}

// The sizes are asserted first, as the loops index both sides by the expected count. An assertion
// that fails leaves only this function, not the test that called it, while the EXPECT lines go on
// and show which other fields of a folder differ.
void ExpectSame(const Walked& read, const Walked& walked) {
    ASSERT_EQ(read.entries.size(), walked.entries.size());
    for (size_t i = 0; i < walked.entries.size(); ++i) {
        ASSERT_EQ(read.entries[i], walked.entries[i]) << "entry " << i;
    }
    ASSERT_EQ(read.folders.size(), walked.folders.size());
    for (size_t i = 0; i < walked.folders.size(); ++i) {
        SCOPED_TRACE("folder " + std::to_string(i));
        const WalkedFolder& a = read.folders[i];
        const WalkedFolder& b = walked.folders[i];
        EXPECT_EQ(a.path, b.path);
        EXPECT_EQ(a.parent, b.parent);
        EXPECT_EQ(a.facts.lastWrite, b.facts.lastWrite);
        EXPECT_EQ(a.facts.changeTime, b.facts.changeTime);
        EXPECT_EQ(a.facts.volume, b.facts.volume);
        EXPECT_EQ(a.facts.fileId, b.facts.fileId);
        EXPECT_EQ(a.facts.attributes, b.facts.attributes);
        EXPECT_EQ(a.listedAt, b.listedAt);
        EXPECT_EQ(a.viaLink, b.viaLink);
        EXPECT_EQ(a.link, b.link);
        EXPECT_EQ(a.listable, b.listable);
        EXPECT_EQ(a.timesKept, b.timesKept);
        EXPECT_EQ(a.begin, b.begin);
        EXPECT_EQ(a.end, b.end);
    }
}

// Each outer folder holds its files with a subfolder in their midst, so its own files lie on both
// sides of the subfolder's range. Many(40, 300) gives 40 * 301 = 12040 entries in 81 folders,
// counting the root. With no files there is no inner folder either.
std::vector<std::string> Many(int folders, int files, const std::string& stem) {
    std::vector<std::string> events;
    for (int f = 0; f < folders; ++f) {
        events.push_back("+" + stem + " folder " + std::to_string(f));
        for (int i = 0; i < files; ++i) {
            events.push_back(stem + " file number " + std::to_string(i) + ".mp3");
            if (i == files / 2) {
                events.push_back("+inner");
                events.push_back("middle.mkv");
                events.push_back("-");
            }
        }
        events.push_back("-");
    }
    return events;
}

const std::string kLongName(250, 'p');
// 255 characters of three UTF-8 bytes: the longest name a folder can hold.
std::string LongestUtf8Name() {
    std::string name;
    for (int i = 0; i < 255; ++i) {
        // Three bytes for each of 255 characters make a name of 765 bytes, more than a length kept
        // in one byte could tell.
        name += "\xE6\xAD\x8C";
    }
    return name;
}

// Nested() picks its row by position, so a new row belongs at the end. Files and folders are mixed
// in no sorted order, and the order must survive. One name holds a lone \xE9, which is not valid
// UTF-8 and must come back byte for byte. The literal split before "e.mkv" keeps that e from being
// read as part of the hex escape. The long names must be defined above, since they are used when
// this table is initialized.
const struct TreeRow {
    const char* name;
    std::vector<std::string> events;
} kTrees[] = {
    {"an empty root", {}},
    {"files in the root only", {"zeta.mp4", "10.wav", "2.wav", "_x"}},
    {"nested, as the walk tests make it",
     {"zeta.mp4", "+Mike", "clip.avi", "+Deep", "one.mp3", "two.mp3", "-", "after.txt", "+Empty inside", "-", "-",
      "10.wav", "2.wav", "+alpha", "clip.avi", "-", "_x", "+bravo", ".hidden", "-", "+dotted.dir", "README", "-",
      "+a", "+b", "+c", "+d", "+e", "+f", "deep.mkv", "-", "-", "-", "-", "side.mkv", "-", "top.mkv", "-",
      "+only folders", "+a", "+b", "+c", "-", "-", "-", "-", "+empty", "-"}},
    {"folders only, and empty ones between files",
     {"+a", "+b", "-", "-", "one", "+c", "-", "two", "+d", "+e", "+f", "-", "-", "-"}},
    {"links and what lies below them (flags of their own)",
     {"top.mp4", "+sub", "inner.mp4", "+deeper", "x.mp4", "-", "-", "+side", "inner.mp4", "+deeper", "x.mp4", "-",
      "-", "to file.mp4"}},
    {"names in every script",
     {"\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mp3", "+\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\xAD\x8C.flac", "-",
      "+Caf\xC3\xA9", "cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e.mkv", "-",
      "\xCE\x9C\xCE\xBF\xCF\x85\xCF\x83\xCE\xB9\xCE\xBA\xCE\xAE \xF0\x9F\x8E\xB5.ogg", "+e\xCC\x81t\xC3\xA9",
      "\xEF\xBF\xBD.mp3", "-", "caf\xE9 legacy.mp3"}},
    {"long paths and the longest names",
     {"+" + kLongName, "+" + kLongName, "+" + LongestUtf8Name(), LongestUtf8Name(), "a.mp4", "-", "-", "-",
      "+n", std::string(200, 'n') + ".mp4", "-"}},
    {"many folders and files", Many(40, 300, "many")},
};

TEST(KeptWalkTest, EveryTreeComesBackFieldForField) {
    for (const TreeRow& row : kTrees) {
        // The same tree is cut at different places for each target. A target of 1 asks for the
        // smallest records, so that the state carried from one record to the next is tried at many
        // points of the tree.
        for (size_t target : {kKeptRecordTarget, size_t{2000}, size_t{1}}) {
            SCOPED_TRACE(std::string(row.name) + ", records of " + std::to_string(target));
            const Walked walked(row.events);
            const std::vector<std::string> records = Records(walked, target);
            ASSERT_FALSE(records.empty());
            Walked read({});
            ASSERT_TRUE(Reads(records, &read));
            ExpectSame(read, walked);
        }
    }
}

// The 30 folders of 4001 entries each give text of more than five targets, so the writer has to
// split it. Only three records are demanded, which leaves room for records that hold the names in
// fewer bytes than the text has.
TEST(KeptWalkTest, RecordsAreAboutTheTargetAndNeverBeyondTheLimit) {
    const Walked walked(Many(30, 4000, "a longer stem for names of about sixty bytes each"));
    ASSERT_GT(walked.entries.TextBytes(), 5 * kKeptRecordTarget);
    const std::vector<std::string> records = Records(walked, kKeptRecordTarget);
    ASSERT_GE(records.size(), 3u);
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_LE(records[i].size(), kKeptRecordLimit);
        // A record other than the last has to reach the target before the writer starts another.
        // The last takes what remains and may be of any size up to the limit.
        if (i + 1 < records.size()) {
            EXPECT_GE(records[i].size(), kKeptRecordTarget);
        }
    }
    Walked read({});
    ASSERT_TRUE(Reads(records, &read));
    ExpectSame(read, walked);
}

// The third row of kTrees, with folders six deep and files after subfolders. At a target of 100 it
// gives several records, which the tests of damaged input need.
const TreeRow& Nested() { return kTrees[2]; }

// The records kept are unchanged and in order, so Take has no reason to refuse one: it is Complete
// that must tell that the end is lacking. With none kept, Take is not called at all and the answer
// must still be no.
TEST(KeptWalkTest, RecordsMissingAtTheEndGiveNoWalk) {
    const std::vector<std::string> records = Records(Walked(Nested().events), 100);
    ASSERT_GT(records.size(), 5u);
    for (size_t kept = 0; kept < records.size(); ++kept) {
        SCOPED_TRACE("records kept: " + std::to_string(kept));
        EXPECT_FALSE(Reads(std::vector<std::string>(records.begin(), records.begin() + kept)));
    }
}

TEST(KeptWalkTest, ARecordCutAnywhereGivesNoWalk) {
    for (size_t target : {size_t{100}, kKeptRecordTarget}) {
        const std::vector<std::string> records = Records(Walked(Nested().events), target);
        for (size_t r = 0; r < records.size(); ++r) {
            // Starts at 0, an empty record, and ends one byte short of the whole. Each cut is
            // tried with the later records still there and then without them, so that neither a
            // following record nor the end of the input hides the loss.
            for (size_t cut = 0; cut < records[r].size(); ++cut) {
                SCOPED_TRACE("record " + std::to_string(r) + " cut to " + std::to_string(cut));
                std::vector<std::string> damaged = records;
                damaged[r].resize(cut);
                EXPECT_FALSE(Reads(damaged));
                // A record cut short and the rest dropped, as a file cut there holds.
                damaged.resize(r + 1);
                EXPECT_FALSE(Reads(damaged));
            }
        }
    }
}

TEST(KeptWalkTest, RecordsOutOfOrderTwiceOrFromAnotherWriteGiveNoWalk) {
    const Walked walked(Nested().events);
    const std::vector<std::string> records = Records(walked, 100);
    // Same tree and same target, so the records match one for one and differ by their write
    // number, 78 instead of 77.
    const std::vector<std::string> other = Records(walked, 100, 78);
    ASSERT_EQ(records.size(), other.size());
    for (size_t r = 0; r + 1 < records.size(); ++r) {
        SCOPED_TRACE("record " + std::to_string(r));
        std::vector<std::string> swapped = records;
        std::swap(swapped[r], swapped[r + 1]);
        EXPECT_FALSE(Reads(swapped));
        std::vector<std::string> twice = records;
        twice.insert(twice.begin() + r + 1, records[r]);
        EXPECT_FALSE(Reads(twice));
        std::vector<std::string> mixed = records;
        // Only one record comes from the other write, and never record 0, which sets the number
        // the rest are held to. For r = 0 the reader gets record 0 of write 77 and then record 1
        // of write 78.
        mixed[r + 1] = other[r + 1];
        EXPECT_FALSE(Reads(mixed));
    }
    std::vector<std::string> extra = records;
    // The loop above stops before the last record, so its repetition is tried here: a walk already
    // complete must not take a further record.
    extra.push_back(records.back());
    EXPECT_FALSE(Reads(extra));
}

TEST(KeptWalkTest, AWalkOfAnotherFolderOrPlaceIsNotTaken) {
    const Walked walked(Nested().events);
    const std::vector<std::string> records = Records(walked, kKeptRecordTarget);
    // Each row but the last changes one part of kOrigin, so a part left out of the comparison
    // fails its own row. An emptied part must not match as if it were unknown, the folder is
    // compared with its closing backslash, and the change in bit 40 of the volume ID is lost if
    // only 32 bits are compared.
    const struct {
        const char* name;
        KeptWalkOrigin origin;
    } others[] = {
        {"another folder", OriginWith([](KeptWalkOrigin& o) { o.folder = "C:\\Video\\Other\\"; })},
        {"a folder below", OriginWith([](KeptWalkOrigin& o) { o.folder = "C:\\Video\\Target\\x\\"; })},
        {"another spelling", OriginWith([](KeptWalkOrigin& o) { o.folder = "C:\\Video\\Target"; })},
        {"another drive", OriginWith([](KeptWalkOrigin& o) { o.folder = "E:\\Video\\Target\\"; })},
        {"another volume under the same letter", OriginWith([](KeptWalkOrigin& o) { ++o.volume; })},
        {"another folder of that name", OriginWith([](KeptWalkOrigin& o) { o.index ^= 0x100; })},
        {"another file system", OriginWith([](KeptWalkOrigin& o) { o.fileSystem = "ReFS"; })},
        {"a file system not told", OriginWith([](KeptWalkOrigin& o) { o.fileSystem.clear(); })},
        {"another volume GUID", OriginWith([](KeptWalkOrigin& o) { o.volumeName[12] = 'e'; })},
        {"no volume GUID", OriginWith([](KeptWalkOrigin& o) { o.volumeName.clear(); })},
        {"another 64-bit serial", OriginWith([](KeptWalkOrigin& o) { o.volumeId ^= 1ULL << 40; })},
        {"another 128-bit root ID", OriginWith([](KeptWalkOrigin& o) { o.rootId[15] = 2; })},
        {"no 128-bit root ID", OriginWith([](KeptWalkOrigin& o) { o.rootId.clear(); })},
        {"nothing", KeptWalkOrigin{}},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        EXPECT_FALSE(Reads(records, nullptr, other.origin));
    }
    // The same records do read with their own origin, so the refusals above come from the origin
    // and not from the records.
    EXPECT_TRUE(Reads(records));
}

TEST(KeptWalkTest, AFlippedBitInARecordsHeadOriginOrTotalsGivesNoWalk) {
    const Walked walked(Nested().events);
    const std::vector<std::string> records = Records(walked, 100);
    // The sum follows the layout: 16 bytes of head, then the origin's parts in order, with one
    // byte of length before each text and 4, 8 and 8 bytes for the numbers. For kOrigin that is 16
    // + 17 + 12 + 5 + 50 + 8 + 17 = 125. A change to the record's layout has to be made here too.
    const size_t originEnd = 16 + 1 + kOrigin.folder.size() + 4 + 8 + 1 + kOrigin.fileSystem.size() + 1 +
                             kOrigin.volumeName.size() + 8 + 1 + kOrigin.rootId.size();
    for (size_t r = 0; r < records.size(); ++r) {
        // Version, write number (which record 0 sets and the others must repeat), index; the origin.
        std::vector<size_t> places;
        // Only these places are tried because a bit changed elsewhere, in a name for instance, can
        // still give a well-formed walk, merely a different one.
        for (size_t i = 0; i < (r == 0 ? originEnd : 16); ++i) {
            places.push_back(i);
        }
        // The totals at the end of the last record.
        if (r + 1 == records.size()) {
            for (size_t i = records[r].size() - 3; i < records[r].size(); ++i) {
                places.push_back(i);
            }
        }
        for (size_t place : places) {
            for (int bit = 0; bit < 8; ++bit) {
                SCOPED_TRACE("record " + std::to_string(r) + " byte " + std::to_string(place) + " bit " +
                             std::to_string(bit));
                std::vector<std::string> damaged = records;
                damaged[r][place] = static_cast<char>(damaged[r][place] ^ (1 << bit));
                EXPECT_FALSE(Reads(damaged));
            }
        }
    }
}

// Each state is a valid one with a single thing broken. The path "a\b\" is wrong for a folder
// directly below the root because it adds two names to its parent's path. The folder list has to
// be emptied by hand, as Walked itself makes a root even from no events.
TEST(KeptWalkTest, AStateNoWalkLeavesIsNotWritten) {
    Walked outside({"+a", "one", "-"});
    outside.entries.Clear();
    outside.entries.Append("b\\", "one");  // in folder a's range, but not in a
    Walked unnested({"+a", "one", "-", "+b", "two", "-"});
    unnested.folders[2].begin = 0;  // b's range overlaps a's
    Walked beyond({"+a", "one", "-"});
    beyond.folders[1].end = 5;
    Walked path({"+a", "one", "-"});
    path.folders[1].path = "a\\b\\";
    Walked noRoot({});
    noRoot.folders.clear();
    const struct {
        const char* name;
        const Walked& walked;
    } rows[] = {{"an entry outside its folder", outside}, {"ranges that do not nest", unnested},
                {"a range beyond the list", beyond}, {"a path that is not its parent's and a name", path},
                {"no folder", noRoot}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        KeptWalkWriter writer(kOrigin, row.walked.entries, row.walked.folders, 1);
        std::string record;
        // Runs the writer until it gives no more, since it may notice the broken state only on
        // reaching it. Valid has its final answer after that, and records handed out before it
        // count for nothing.
        while (writer.Next(record)) {
        }
        EXPECT_FALSE(writer.Valid());
    }
}

TEST(KeptWalkTest, TheFilesHeadAndFrames) {
    EXPECT_EQ(KeptFileHead().size(), kKeptFileHeadSize);
    EXPECT_TRUE(IsKeptFileHead(KeptFileHead()));
    EXPECT_TRUE(IsKeptFileHead(KeptFileHead() + "more"));
    // Each byte of the head counts: one changed bit in it or a head shorter by one or more bytes,
    // down to an empty one, is refused, while what follows a whole head is ignored.
    for (size_t i = 0; i < kKeptFileHeadSize; ++i) {
        std::string head = KeptFileHead();
        head[i] = static_cast<char>(head[i] ^ 0x01);
        EXPECT_FALSE(IsKeptFileHead(head)) << i;
        EXPECT_FALSE(IsKeptFileHead(KeptFileHead().substr(0, i))) << i;
    }
    // A size of 0 is the answer for a frame that is no use: too short, of length zero, or above
    // the largest record with its seal overhead. The largest size itself is still taken, one more
    // is not. The literals with zero bytes or a cut frame give their length so that they arrive as
    // written.
    const struct {
        std::string frame;
        size_t size;
    } rows[] = {
        {KeptFrame(1), 1},
        {KeptFrame(1000), 1000},
        {KeptFrame(kKeptRecordLimit + kKeptSealOverhead), kKeptRecordLimit + kKeptSealOverhead},
        {KeptFrame(kKeptRecordLimit + kKeptSealOverhead + 1), 0},
        {KeptFrame(0), 0},
        {std::string("\xFF\xFF\xFF\xFF", 4), 0},
        {std::string("\x10\x00\x00", 3), 0},
        {"", 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(KeptFramedSize(row.frame), row.size) << row.size;
    }
}

// The name is the same for any letter case of the folder but differs for its parent and its
// sibling. Names of finished and of temporary files must not be taken for one another, in either
// direction.
TEST(KeptWalkTest, FileNamesPerFolderWhateverTheLetterCase) {
    const std::string name = KeptWalkFileName("C:\\Video\\Target\\");
    EXPECT_TRUE(IsKeptWalkFileName(name)) << name;
    EXPECT_EQ(KeptWalkFileName("c:\\video\\TARGET\\"), name);
    EXPECT_NE(KeptWalkFileName("C:\\Video\\Other\\"), name);
    EXPECT_NE(KeptWalkFileName("C:\\Video\\"), name);
    EXPECT_FALSE(IsKeptWalkTemporaryName(name));
    const std::string temporary = KeptWalkTemporaryName(0x0123456789abcdefULL);
    EXPECT_TRUE(IsKeptWalkTemporaryName(temporary)) << temporary;
    EXPECT_FALSE(IsKeptWalkFileName(temporary));
    for (const char* other : {"plomak.001", "0123456789abcdef.walk.tmp", "0123456789ABCDEF.walk", "123.walk",
                              "0123456789abcdeg.walk", "walk-0123456789abcdef.tmp.walk", ""}) {
        EXPECT_FALSE(IsKeptWalkFileName(other)) << other;
        // A row may be spelled just like the temporary name made above from the same digits, and
        // is then rightly recognized; the second condition lets that one through.
        EXPECT_FALSE(IsKeptWalkTemporaryName(other) && std::string(other) != temporary) << other;
    }
}

// From the newest the order is b, d, a, e, c, with 210 bytes in total, and the result lists the
// files to go in that order. Both limits are inclusive: 50 + 30 + 100 = 180 bytes keep a under a
// limit of 180. Once a file does not fit, the older ones go as well: at 179 e goes although b, d
// and e would make only 100.
TEST(KeptWalkTest, TheNewestStayWithinTheLimitsAndTheOldestGoFirst) {
    const std::vector<KeptFileStamp> files = {
        {"a", 100, 5}, {"b", 50, 9}, {"c", 10, 1}, {"d", 30, 7}, {"e", 20, 3},
    };
    const struct {
        size_t maxFiles;
        uint64_t maxBytes;
        std::vector<std::string> beyond;
    } rows[] = {
        {8, 1000, {}},
        {5, 210, {}},
        {4, 1000, {"c"}},
        {2, 1000, {"a", "e", "c"}},
        {8, 180, {"e", "c"}},
        {8, 179, {"a", "e", "c"}},  // the 100 bytes of a do not fit: a and everything older go
        {8, 40, {"b", "d", "a", "e", "c"}},
        {0, 1000, {"b", "d", "a", "e", "c"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.maxFiles) + " files, " + std::to_string(row.maxBytes) + " bytes");
        EXPECT_EQ(KeptFilesBeyondLimits(files, row.maxFiles, row.maxBytes, 100), row.beyond);
    }
}

// A file marked as used while the clock ran ahead counts as used now: walks used since, up to now,
// are as new as it is, and it goes before them once it is the oldest of the files used at that time.
TEST(KeptWalkTest, AUseLaterThanNowCountsAsNow) {
    // The five files have 50 bytes together, so the limit of 1000 never decides and only the count
    // does. At now = 45 the files ahead, c and d all count as 45 and are ordered by name, so a
    // limit of one keeps ahead and gives up c, d, b and e.
    const std::vector<KeptFileStamp> files = {
        {"ahead", 10, 1000}, {"b", 10, 40}, {"c", 10, 50}, {"d", 10, 60}, {"e", 10, 30},
    };
    const struct {
        uint64_t now;
        size_t maxFiles;
        std::vector<std::string> beyond;
    } rows[] = {
        {2000, 4, {"e"}},             // now past it: it is the newest
        {100, 4, {"e"}},              // now before it: still one of the newest, as now
        {55, 2, {"c", "b", "e"}},     // as d (60, also after now), kept before the older
        {45, 3, {"b", "e"}},          // d and c count as now too; the name orders equal times
        {45, 1, {"c", "d", "b", "e"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("now " + std::to_string(row.now) + ", " + std::to_string(row.maxFiles) + " files");
        EXPECT_EQ(KeptFilesBeyondLimits(files, row.maxFiles, 1000, row.now), row.beyond);
    }
}

}  // namespace
