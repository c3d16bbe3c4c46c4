#include "ui/dialog_template.h"

void TemplateWriter::Word(std::uint16_t value) {
    Byte(static_cast<std::uint8_t>(value & 0xFF));
    Byte(static_cast<std::uint8_t>(value >> 8));
}

void TemplateWriter::Dword(std::uint32_t value) {
    Word(static_cast<std::uint16_t>(value & 0xFFFF));
    Word(static_cast<std::uint16_t>(value >> 16));
}

void TemplateWriter::Text(std::string_view ascii) {
    for (char c : ascii) {
        Word(static_cast<std::uint8_t>(c));
    }
    Word(0);
}

void TemplateWriter::AlignToDword() {
    while (bytes_.size() % 4 != 0) {
        Byte(0);
    }
}

std::vector<std::uint8_t> BuildDialogTemplate(const DialogTemplateFields& f) {
    TemplateWriter w;
    w.Word(1);        // dlgVer
    w.Word(0xFFFF);   // signature: extended template
    w.Dword(0);       // helpID
    w.Dword(0);       // exStyle
    w.Dword(f.style);
    w.Word(0);        // cDlgItems: controls are added after creation
    w.Short(0);       // x
    w.Short(0);       // y
    w.Short(f.cx);
    w.Short(f.cy);
    w.Word(0);        // no menu
    w.Word(0);        // the system's dialog class
    w.Text(f.title);
    // The font entry is read only when the style has DS_SETFONT.
    w.Word(f.pointSize);
    w.Word(f.weight);
    w.Byte(f.italic);
    w.Byte(f.charset);
    w.Text(f.face);
    w.AlignToDword();
    return w.Bytes();
}
