#pragma once
// Real files and folders for the Wine tests of the scan and the playlist: a fresh folder of the
// test run, files at any path length, Unix links, a plain reference listing and a message probe.
#include "tests/e2e/driver_win.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testfiles {

// A new empty folder of this name in the run's scratch folder (Windows path, no trailing backslash).
std::string FreshFolder(const std::string& name);

// Paths are ANSI; they may be longer than MAX_PATH. Parent folders are made on the way.
void MakeFolder(const std::string& path);
void MakeFile(const std::string& path, std::string_view bytes = {});
// A file below folder (ending in a backslash) at a relative path given in UTF-8, whatever the
// code page; its folders made on the way.
void MakeNamedFile(const std::wstring& folder, const std::string& relativeUtf8);
using e2e::ReadFileBytes;
using e2e::RemoveTree;  // at most MAX_PATH long

// A Unix symbolic link at linkPath (its folder must exist) whose text is target, as `ln -s` makes it.
// The target must exist: Wine does not list a link that leads nowhere.
void MakeUnixLink(const std::string& linkPath, const std::string& target);
// Removes the link itself, as `rm` does. (Wine's own delete of a link to a file deletes its target.)
void RemoveUnixLink(const std::string& linkPath);
std::string UnixPath(const std::string& windowsPath);
// Starts a Unix program (Wine starts one when given one, but cannot wait for it); false when it
// could not be started.
bool StartUnixProgram(std::string command);
// The time the given seconds from now (before it when negative).
FILETIME FileTimeFromNow(long long seconds);

// The kinds of link a user's file or folder can sit behind, made at linkPath (its folder must
// exist) to lead to target: a Unix link to a file, to a folder, one whose file is gone (Wine then
// lists nothing under that name), and an NTFS junction where the system makes one (Wine 8 does not:
// false then, and nothing is made).
enum class LinkKind { ToFile, ToFolder, LeadingNowhere, Junction };
const char* LinkKindName(LinkKind kind);
// A target fit for the kind in folder (made there), and the link to it; false when this system
// cannot make that kind. Undone by RemoveLink.
bool MakeLink(LinkKind kind, const std::string& linkPath, const std::string& target);
void RemoveLink(LinkKind kind, const std::string& linkPath, const std::string& target);
// True while linkPath still holds the link to target (for one that leads nowhere, looked at with its
// target made again for a moment).
bool LinkStillThere(LinkKind kind, const std::string& linkPath, const std::string& target);
// A file's bytes or a folder's names, with its attributes and times (creation, last write, change;
// not the last access, which a read moves): what shows whether anything wrote, replaced, deleted or
// touched it. Empty when the path names nothing.
std::string Fingerprint(const std::string& path);

// Sets the last-write time of every folder below root (links not followed), and of root, an
// hour back: the times a tree has that has stood for a while, so that a walk trusts them.
void AgeFolders(const std::string& root);

// A folder's last-write time, and the same set, as tar, rsync -a, cp -a and unzip tools do once
// they have made a folder's entries.
FILETIME LastWriteOf(const std::string& folder);
void SetLastWrite(const std::string& folder, const FILETIME& time);
// Runs change, then puts the last-write times of the folders below root back as they were before it.
void WithTimesPutBack(const std::string& root, const std::vector<std::string>& folders,
                      const std::function<void()>& change);

// Every file below folder (ending in a backslash), relative to it, depth first in the order of a
// plain FindFirstFileA walk that enters no links.
std::vector<std::string> PlainListing(const std::string& folder);

// A hidden window whose messages run a callback: a message posted to it is handled by whichever
// pump takes it.
class MessageProbe {
public:
    explicit MessageProbe(std::function<void(UINT message)> onMessage);
    ~MessageProbe();
    MessageProbe(const MessageProbe&) = delete;
    MessageProbe& operator=(const MessageProbe&) = delete;
    void Post(UINT message) const;
    HWND Window() const { return window_; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
    std::function<void(UINT)> onMessage_;
};

// Removes every message waiting for this thread; true when there was one.
bool DrainMessages();

}  // namespace testfiles
