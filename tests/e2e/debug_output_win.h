#pragma once
// What the real program told a developer's debug viewer, as a test reads it: with WINEDEBUG=+debugstr
// in a program's environment, Wine writes its OutputDebugStringA lines to the run's standard error
// (not to the standard error handle a child is given), a file that wine-run names in PLOMAK_STDERR.
#include <cstddef>
#include <string>

namespace e2e {

// The run's debug output from a mark on (the end of what was there when made, or at Mark).
class DebugOutput {
public:
    DebugOutput();
    // False where the run's standard error is no file (a terminal): nothing can be read then.
    bool Available() const { return !path_.empty(); }
    void Mark();
    std::string SinceMark() const;

private:
    std::string path_;
    size_t mark_ = 0;
};

// A note as Wine shows it in the debug channel: "plomak: ...", its backslashes doubled.
std::string AsShown(const std::string& note);

}  // namespace e2e
