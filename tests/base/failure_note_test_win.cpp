// The lines a debug viewer gets, read from Wine's debug output (the run's standard error, which
// wine-run names in PLOMAK_STDERR): the test runs itself again with the debug channel on, and that
// run notes; each line as Wine shows it, its backslashes doubled.
#include "base/failure_note_win.h"
#include "tests/support/files_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Whether this variable is set tells the noting run from the run that starts it; its value is not
// looked at.
constexpr char kNotingRun[] = "PLOMAK_NOTING_RUN";

// What the noting run notes, in order.
void Note() {
    NoteFailure("nothing more");
    NoteFailure("on a path", "C:\\x y\\plomak.001");
    NoteFailure("with a code", "C:\\x\\", ERROR_ACCESS_DENIED);
    // An empty subject takes its colon with it: the line reads "with a code and no subject (error
    // 32)".
    NoteFailure("with a code and no subject", "", ERROR_SHARING_VIOLATION);
    NoteFailure("on a wide path", std::wstring_view(L"C:\\wide\\plomak.lock"), ERROR_LOCK_VIOLATION);
    try {
        throw std::runtime_error("out of luck");
    } catch (...) {
        // WM_COMMAND is 0x0111, the message number the expected line shows before the exception's
        // text.
        NoteStoppedException("a standard exception's handler", WM_COMMAND);
    }
    try {
        // An int has no what(), so the line ends after the place, with no text and, as no message
        // is passed, no number.
        throw 7;
    } catch (...) {
        NoteStoppedException("another's");
    }
}

TEST(FailureNote, LinesAsADebugViewerSeesThem) {
    // This comes before the look at PLOMAK_STDERR: the noting run inherits that variable too, and
    // would otherwise start itself again.
    if (std::getenv(kNotingRun)) {
        Note();
        return;
    }
    const char* output = std::getenv("PLOMAK_STDERR");
    if (!output) {
        GTEST_SKIP() << "run by wine-run with its output in files, where the debug output can be read";
    }
    char self[MAX_PATH];
    ASSERT_NE(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
    std::string command = std::string("\"") + self + "\" --gtest_filter=FailureNote.LinesAsADebugViewerSeesThem";
    // The child gets a copy of this process's environment, so both variables are set before it
    // starts. They are changed again before ASSERT_TRUE, which may leave the test.
    SetEnvironmentVariableA(kNotingRun, "1");
    SetEnvironmentVariableA("WINEDEBUG", "+debugstr");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const BOOL started = CreateProcessA(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
    SetEnvironmentVariableA(kNotingRun, nullptr);
    SetEnvironmentVariableA("WINEDEBUG", "-all");
    ASSERT_TRUE(started);
    // The output is read only after this wait, so that the child has had time to write its lines;
    // a hung child holds the test for a minute at most.
    WaitForSingleObject(info.hProcess, 60000);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);

    const std::string shown = e2e::ReadFileBytes(output);
    const std::vector<std::string> lines = {
        R"("plomak: nothing more\n")",
        R"("plomak: on a path: C:\\x y\\plomak.001\n")",
        R"("plomak: with a code: C:\\x\\ (error 5)\n")",
        R"("plomak: with a code and no subject (error 32)\n")",
        R"("plomak: on a wide path: C:\\wide\\plomak.lock (error 33)\n")",
        R"("plomak: an exception was stopped in a standard exception's handler (message 0x0111): out of luck\n")",
        R"("plomak: an exception was stopped in another's\n")",
    };
    // Each search starts where the last line was found, which checks the order as well. The
    // expected lines all differ, so starting at a match rather than after it cannot count it
    // twice. A missing line leaves the position alone, and the lines after it are still looked
    // for.
    size_t from = 0;
    for (const std::string& line : lines) {
        const size_t at = shown.find("warn:debugstr:OutputDebugStringA " + line, from);
        EXPECT_NE(at, std::string::npos) << line << "\nafter what came before it, in:\n" << shown;
        from = at == std::string::npos ? from : at;
    }
}

}  // namespace
