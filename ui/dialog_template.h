#pragma once
// The extended dialog template (DLGTEMPLATEEX) the main dialog is created from, written in memory.
// Uses no process-wide variable.
#include <cstdint>
#include <string_view>
#include <vector>

// Appends little-endian values and keeps the alignment rules of dialog templates.
class TemplateWriter {
public:
    void Byte(std::uint8_t value) { bytes_.push_back(value); }
    void Word(std::uint16_t value);
    void Dword(std::uint32_t value);
    void Short(std::int16_t value) { Word(static_cast<std::uint16_t>(value)); }
    // A zero-terminated UTF-16 text; the template's texts here are ASCII.
    void Text(std::string_view ascii);
    void AlignToDword();
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

struct DialogTemplateFields {
    std::uint32_t style;
    std::int16_t cx;
    std::int16_t cy;
    std::string_view title;
    std::uint16_t pointSize;
    std::uint16_t weight;
    std::uint8_t italic;
    std::uint8_t charset;
    std::string_view face;
};

// A DLGTEMPLATEEX with no items, no menu, the system's dialog class, at position 0, 0.
std::vector<std::uint8_t> BuildDialogTemplate(const DialogTemplateFields& fields);
