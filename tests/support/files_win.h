#pragma once
// Files and folders for the tests under Wine: the run's scratch folder, folders of a test's own,
// whole files written and read, and trees removed.
#include <string>
#include <string_view>

namespace e2e {

// The value of an environment variable of this process; empty when it is not set.
std::string EnvironmentValue(const char* name);

// The scratch folder wine-run gives this run (Windows path, no trailing backslash); the system's
// temporary folder elsewhere. Every folder a test makes lies below it.
std::string ScratchFolder();

// A folder of the test's own (Windows path, no trailing backslash), removed with all it holds.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    // Path of a relative name inside; creates the folders on the way when asked.
    std::string Sub(const std::string& relative, bool createFolders = false) const;

private:
    std::string path_;
};

void MakeFolders(const std::string& path);
bool WriteFileBytes(const std::string& path, std::string_view bytes);  // creates parent folders
std::string ReadFileBytes(const std::string& path);
bool PathExists(const std::string& path);
void RemoveTree(const std::string& path);

}  // namespace e2e
