/*
 * Stores strings by copying their bytes into large text blocks and recording a pointer and length
 * for each in fixed-size index blocks. Appending fills the last block of each kind and adds
 * another when it is full, so earlier texts stay where they are. Trimming cuts both kinds back to
 * what the kept entries use, which can move the texts of the last block. The code relies on texts
 * lying in entry order and on only the last index block being shorter than full.
 */
#include "scan/path_store.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

void PathStore::Append(std::string_view head, std::string_view tail) {
    const size_t length = head.size() + tail.size();
    // Entry keeps the length in 32 bits. The check precedes any change, so a throw leaves the
    // store as it was.
    if (length > UINT32_MAX) {
        throw std::length_error("path entry too long");
    }
    const size_t blockIndex = count_ / kEntriesPerBlock;
    const size_t slot = count_ % kEntriesPerBlock;
    if (blockIndex == entryBlocks_.size()) {
        entryBlocks_.push_back(std::make_unique_for_overwrite<Entry[]>(kEntriesPerBlock));
        lastEntryBlockCapacity_ = kEntriesPerBlock;
    } else if (slot >= lastEntryBlockCapacity_) {
        // The last block was trimmed to its exact size; it grows back to a full block.
        auto full = std::make_unique_for_overwrite<Entry[]>(kEntriesPerBlock);
        std::copy_n(entryBlocks_.back().get(), slot, full.get());
        entryBlocks_.back() = std::move(full);
        lastEntryBlockCapacity_ = kEntriesPerBlock;
    }
    char* text = nullptr;
    if (length > 0) {
        // A text never spans two blocks: when it does not fit, the rest of the last block stays
        // unused. One longer than kTextBlockBytes gets a block of exactly its own length.
        if (textBlocks_.empty() || textBlocks_.back().capacity - textBlocks_.back().used < length) {
            TextBlock block;
            block.capacity = std::max(kTextBlockBytes, length);
            block.bytes = std::make_unique_for_overwrite<char[]>(block.capacity);
            textBlocks_.push_back(std::move(block));
        }
        TextBlock& block = textBlocks_.back();
        text = block.bytes.get() + block.used;
        if (!head.empty()) {
            std::memcpy(text, head.data(), head.size());
        }
        if (!tail.empty()) {
            std::memcpy(text + head.size(), tail.data(), tail.size());
        }
        block.used += length;
    }
    // An empty entry takes no text room and keeps a null pointer, which the walks in TrimTo and
    // ShrinkLastTextBlock must skip.
    entryBlocks_[blockIndex][slot] = {text, static_cast<uint32_t>(length)};
    ++count_;
    textBytes_ += length;
}

void PathStore::TrimTo(size_t count) {
    count = std::min(count, count_);
    if (count == 0) {
        Clear();
        return;
    }
    // Needs the old count_ and the dropped entries still in their blocks, so it comes before
    // anything is released.
    for (size_t i = count; i < count_; ++i) {
        textBytes_ -= (*this)[i].size();
    }
    // Texts lie in entry order, so the kept ones end where the last kept non-empty entry ends.
    const char* keptEnd = nullptr;
    for (size_t i = count; i-- > 0;) {
        const std::string_view text = (*this)[i];
        if (!text.empty()) {
            keptEnd = text.data() + text.size();
            break;
        }
    }
    while (!textBlocks_.empty()) {
        TextBlock& block = textBlocks_.back();
        const char* begin = block.bytes.get();
        // keptEnd is one past the last kept byte, so it may equal the end of the used part but
        // never the block's begin. If every kept entry is empty it is null and all text blocks go.
        if (keptEnd && keptEnd > begin && keptEnd <= begin + block.used) {
            block.used = static_cast<size_t>(keptEnd - begin);
            break;
        }
        textBlocks_.pop_back();
    }
    count_ = count;
    const size_t keptBlocks = (count_ + kEntriesPerBlock - 1) / kEntriesPerBlock;
    if (keptBlocks < entryBlocks_.size()) {
        entryBlocks_.resize(keptBlocks);
        // Any block before the old last one is full size.
        lastEntryBlockCapacity_ = kEntriesPerBlock;
    }
    entryBlocks_.shrink_to_fit();
    textBlocks_.shrink_to_fit();
    // Walks back from count_, so count_ must already be the lowered one.
    ShrinkLastTextBlock();
    // With 5000 entries kept, two blocks remain and the last holds 5000 - 4096 = 904.
    const size_t inLastBlock = count_ - (entryBlocks_.size() - 1) * kEntriesPerBlock;
    if (inLastBlock < lastEntryBlockCapacity_) {
        auto exact = std::make_unique_for_overwrite<Entry[]>(inLastBlock);
        std::copy_n(entryBlocks_.back().get(), inLastBlock, exact.get());
        entryBlocks_.back() = std::move(exact);
        lastEntryBlockCapacity_ = inLastBlock;
    }
}

// The last text block gets exactly its used size; the entries that point into it move along.
void PathStore::ShrinkLastTextBlock() {
    if (textBlocks_.empty()) {
        return;
    }
    TextBlock& block = textBlocks_.back();
    if (block.used == block.capacity || block.used == 0) {
        return;
    }
    auto exact = std::make_unique_for_overwrite<char[]>(block.used);
    std::memcpy(exact.get(), block.bytes.get(), block.used);
    const char* oldBegin = block.bytes.get();
    const char* oldEnd = oldBegin + block.used;
    for (size_t i = count_; i-- > 0;) {
        Entry& entry = entryBlocks_[i / kEntriesPerBlock][i % kEntriesPerBlock];
        if (entry.length == 0) {
            continue;
        }
        // Going backwards, the first text outside this block means all earlier ones are outside
        // too.
        if (entry.text < oldBegin || entry.text >= oldEnd) {
            break;
        }
        entry.text = exact.get() + (entry.text - oldBegin);
    }
    // Frees the old bytes, so the entries must be repointed before this.
    block.bytes = std::move(exact);
    block.capacity = block.used;
}

void PathStore::Clear() {
    textBlocks_.clear();
    textBlocks_.shrink_to_fit();
    entryBlocks_.clear();
    entryBlocks_.shrink_to_fit();
    lastEntryBlockCapacity_ = 0;
    count_ = 0;
    textBytes_ = 0;
}

size_t PathStore::HeldBytes() const {
    size_t held = textBlocks_.capacity() * sizeof(TextBlock) + entryBlocks_.capacity() * sizeof(entryBlocks_[0]);
    for (const TextBlock& block : textBlocks_) {
        held += block.capacity;
    }
    if (!entryBlocks_.empty()) {
        held += ((entryBlocks_.size() - 1) * kEntriesPerBlock + lastEntryBlockCapacity_) * sizeof(Entry);
    }
    return held;
}
