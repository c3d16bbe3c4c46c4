#pragma once
// The command tail and the one argument the program takes from it.
// Uses no process-wide variable.
#include <string>
#include <string_view>

enum class StartMode { Backup, Dialog, Usage };

// The command line less the program's own name and the spaces after it.
std::string_view CommandTail(std::string_view commandLine);

// The tail with every leading, then every trailing double quote removed; nothing else trimmed.
std::string ArgumentFromTail(std::string_view tail);

// "/backup" byte for byte is backup mode, any other non-empty text a folder, nothing the usage box.
StartMode ChooseMode(std::string_view argument);


extern const char kUsageTitle[];
extern const char kUsageText[];
