// Feeds the kept walk's reader arbitrary records and checks what must hold for every input: the
// input is a sequence of records, each its length (two bytes, little endian) and its bytes. Taken
// whole, a walk is one the writer could have made: its ranges nest, each file lies in its folder,
// and written again and read back it is the same walk.
#include "scan/kept_walk.h"
#include "tests/base/fuzz_support.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzz::Check;

const KeptWalkOrigin kOrigin{"C:\\f\\", 1, 2, "", "", 0, ""};

bool ReadAll(const std::vector<std::string_view>& records, PathStore& entries, std::vector<WalkedFolder>& folders) {
    KeptWalkReader reader(kOrigin, entries, folders);
    for (std::string_view record : records) {
        if (!reader.Take(record)) {
            return false;
        }
    }
    return reader.Complete();
}

void CheckWalk(const PathStore& entries, const std::vector<WalkedFolder>& folders) {
    Check(!folders.empty() && folders[0].parent == -1 && folders[0].begin == 0 && folders[0].end == entries.size());
    for (size_t i = 1; i < folders.size(); ++i) {
        const WalkedFolder& folder = folders[i];
        Check(folder.parent >= 0 && static_cast<size_t>(folder.parent) < i);
        const WalkedFolder& parent = folders[folder.parent];
        Check(parent.begin <= folder.begin && folder.begin <= folder.end && folder.end <= parent.end);
        Check(folder.path.substr(0, parent.path.size()) == parent.path && folder.path.back() == '\\');
    }
    std::vector<WalkedFolder> again;
    PathStore againEntries;
    KeptWalkWriter writer(kOrigin, entries, folders, 9, 64);
    std::vector<std::string> records;
    std::string record;
    while (writer.Next(record)) {
        records.push_back(record);
    }
    Check(writer.Valid());
    const std::vector<std::string_view> views(records.begin(), records.end());
    Check(ReadAll(views, againEntries, again));
    Check(againEntries.size() == entries.size() && again.size() == folders.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        Check(againEntries[i] == entries[i]);
    }
    for (size_t i = 0; i < folders.size(); ++i) {
        Check(again[i].path == folders[i].path && again[i].begin == folders[i].begin && again[i].end == folders[i].end &&
              again[i].facts == folders[i].facts && again[i].listedAt == folders[i].listedAt &&
              again[i].link == folders[i].link && again[i].timesKept == folders[i].timesKept);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> records;
    while (input.size() >= 2) {
        const size_t length = static_cast<unsigned char>(input[0]) | (static_cast<unsigned char>(input[1]) << 8);
        input.remove_prefix(2);
        records.push_back(input.substr(0, length));
        input.remove_prefix(std::min(length, input.size()));
    }
    PathStore entries;
    std::vector<WalkedFolder> folders;
    if (ReadAll(records, entries, folders)) {
        CheckWalk(entries, folders);
    }
    (void)KeptFramedSize(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)IsKeptFileHead(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
