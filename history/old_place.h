#pragma once
// The names of the temporary files through which a history file is brought into the roaming folder.
// The roaming folder is shared with every other program of the user, so a temporary is named such
// that no other program's file can be taken for one: "plomak.NNN.in-XXXXXXXX.tmp", the history
// file's name, "in-", eight hexadecimal digits and ".tmp".
// Uses no process-wide variable.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The temporary name for history file n, with a tag that tells concurrent copies apart.
std::string BringInTemporaryName(int number, std::uint32_t tag);
// The history file number a temporary name was made for (letter case ignored, as the file system
// does), or nothing for any other name.
std::optional<int> BringInTemporaryNumber(std::string_view name);
