#pragma once
// The file operations the program needs in more than one place, written once: whole-file read and
// write, the atomic replace, the folders of a path, and where a path leads.
#include "base/handle_win.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Creates every missing folder of the path's parents, outermost first.
void CreateFolders(const std::string& path);

// The whole content of a file, or nothing when it cannot be opened or read, or is larger than
// maxSize bytes (so that a stray huge file cannot take the 32-bit process's memory). *locked, when
// given, tells whether it could not be opened because another program holds it without sharing.
std::optional<std::string> ReadWholeFile(const std::string& path, long long maxSize, bool* locked = nullptr);

// A file time as the one count of 100-nanosecond steps it stands for.
unsigned long long FileTimeCount(const FILETIME& time);

// Calls back with the name (ANSI) and the listing entry of every file, not folder, of the folder
// (ending in a backslash) that the pattern matches, in listing order.
void ForEachFileName(const std::string& folder, const std::string& pattern,
                     const std::function<void(const std::string& name, const WIN32_FIND_DATAW& entry)>& call);

// The size of a file; nothing for a folder or a path that names nothing.
std::optional<long long> FileSizeOf(const std::string& path);

// Writes every byte, retrying partial writes; false when the system stops taking them.
bool WriteAll(HANDLE file, std::string_view bytes);

// Gives the file exactly these bytes, or leaves it as it was: the bytes go to a new file in the same
// folder, reach the disk, and only then take the file's place. Nothing is left behind on failure.
// A read-only file or a folder of that name is not replaced.
bool ReplaceFileContent(const std::string& path, std::string_view bytes);

// A new file under a name that nothing had, open for writing by this process, with the sharing
// asked for and no delete sharing: the names pathFor makes of values unique to this process and
// moment are tried in turn while they are taken. Invalid when none could be made (the last error
// of the open), its path in path otherwise. Never made through a link: a name that holds one,
// even one that leads nowhere, is taken.
UniqueFile CreateUniqueFile(const std::function<std::wstring(unsigned unique)>& pathFor, DWORD share,
                            std::wstring& path);
// Such a file, shared for reading while it is written, with exactly these bytes on the disk and
// closed; its path, or empty when it could not be made or written (no file is left then).
std::wstring WriteUniqueFile(const std::function<std::wstring(unsigned unique)>& pathFor, std::string_view bytes);
// Moves a complete file to the path: over what is there when asked to replace (never over a
// read-only file or a folder), else only where nothing is, so that two movers never take one name.
// On failure the file stays where it was, with the last error set (ERROR_ACCESS_DENIED for a read-only file or a folder).
bool MoveIntoPlace(const std::wstring& from, const std::wstring& to, bool replace);

// Where a file or folder path leads, links followed: its volume and its index on it.
struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool operator==(const FileIdentity&) const = default;
};
// False when the system cannot tell.
bool IdentityOf(const std::wstring& path, FileIdentity& identity);
// The same for a file already open.
bool IdentityOfOpenFile(HANDLE file, FileIdentity& identity);

// The path the system gives an open file or folder, without a trailing backslash; empty when it
// gives none.
std::wstring FinalPath(HANDLE handle);
// True when the open file is the one the path names in its folder (the folder reached as the
// system reaches it, links and all), not one that a link under the file's name leads to.
bool NamesItself(HANDLE file, const std::wstring& path);
// Opens the file that the path's own name holds, with the access and sharing asked for, and never
// what a link or reparse point under that name leads to. The name is opened for its attributes
// only, links not followed; it must hold one ordinary file of that one name, the one the system
// names by the path itself; and only then is that same file (not the name again) opened as asked.
// Wine shows a Unix link to a file as an ordinary file with no mark of a link and opens what it
// leads to: only the path it gives the open file tells the two apart. Invalid on failure, with the
// last error of the open (ERROR_FILE_NOT_FOUND when nothing is there, or a link that leads nowhere
// under Wine), ERROR_ACCESS_DENIED for writing to a read-only file, and ERROR_CANT_ACCESS_FILE for
// a name that holds a link, a reparse point, a folder or a file of several names.
UniqueFile OpenOwnFile(const std::wstring& path, DWORD access, DWORD share);
// True when the name holds a link or reparse point: what it leads to is another name's file, which
// Wine moves, writes and deletes in the link's place.
bool LeadsElsewhere(const std::wstring& path);
// Deletes the file the name itself holds, as DeleteFileW does (not while another holds it without
// delete sharing, not when read-only), and never what a link under that name leads to.
bool DeleteOwnFile(const std::wstring& path);
