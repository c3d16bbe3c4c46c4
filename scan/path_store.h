#pragma once
// A growable list of path texts kept in large shared blocks: one allocation per many entries instead
// of one per entry, and no copying of earlier entries as the list grows.
// Uses no process-wide variable.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class PathStore {
public:
    PathStore() = default;
    PathStore(const PathStore&) = delete;
    PathStore& operator=(const PathStore&) = delete;
    PathStore(PathStore&&) noexcept = default;
    PathStore& operator=(PathStore&&) noexcept = default;

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Valid until the store is cleared, trimmed below the index, or moved from.
    std::string_view operator[](size_t index) const {
        const Entry& entry = entryBlocks_[index / kEntriesPerBlock][index % kEntriesPerBlock];
        return {entry.text, entry.length};
    }

    // Stores one entry: head followed by tail.
    void Append(std::string_view head, std::string_view tail = {});
    // Keeps the first count entries and gives back every byte of room beyond them.
    void TrimTo(size_t count);
    // Empty, holding no memory.
    void Clear();

    // Bytes of the entries' texts, and bytes held by the store (texts, index, spare room).
    size_t TextBytes() const { return textBytes_; }
    size_t HeldBytes() const;

private:
    struct Entry {
        const char* text;
        uint32_t length;
    };
    struct TextBlock {
        std::unique_ptr<char[]> bytes;
        size_t capacity = 0;
        size_t used = 0;
    };
    static constexpr size_t kEntriesPerBlock = 4096;
    static constexpr size_t kTextBlockBytes = 256 * 1024;

    void ShrinkLastTextBlock();

    std::vector<TextBlock> textBlocks_;
    std::vector<std::unique_ptr<Entry[]>> entryBlocks_;
    size_t lastEntryBlockCapacity_ = 0;
    size_t count_ = 0;
    size_t textBytes_ = 0;
};
