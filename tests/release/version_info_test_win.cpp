// The version resource of both released binaries, read back as Explorer's properties read it:
// GetFileVersionInfo and VerQueryValue on the files as unpacked from the zip.
#include "tests/release/release_folder_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the fixed block, the translation entry and the strings of each binary's version resource
// against the build's version macros and a table row. VersionBlock loads the raw resource once;
// the queries that follow take pointers into that buffer, so it must stay alive and unchanged
// while they are read. A missing file, a missing resource and a failed read all come back as an
// empty block, which the test has to rule out before it queries anything.
std::vector<BYTE> VersionBlock(const std::string& path) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    std::vector<BYTE> block(size);
    if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, block.data())) {
        block.clear();
    }
    return block;
}

// A string of the language-neutral table (language 0, code page 1200); "<none>" when absent.
std::string NeutralString(std::vector<BYTE>& block, const std::string& name) {
    void* value = nullptr;
    UINT length = 0;
    // The key's last four digits are the code page in hexadecimal: 0x04b0 is 1200.
    const std::string key = "\\StringFileInfo\\000004b0\\" + name;
    if (!VerQueryValueA(block.data(), key.c_str(), &value, &length) || !value) {
        return "<none>";
    }
    // The conversion to std::string copies the text up to its terminator, so the result no longer
    // depends on the block.
    return static_cast<const char*>(value);
}

// The file name serves as the path below the release folder and as the expected OriginalFilename
// and InternalName, compared with case.
struct BinaryRow {
    const char* file;
    DWORD fileType;
    const char* description;
};

const BinaryRow kBinaries[] = {
    {"plomak.exe", VFT_APP, "plomak: finds files by name below a folder and plays them"},
    {"AES256.DLL", VFT_DLL, "plomak cipher library (AES-256-GCM of the history files)"},
};

TEST(VersionInfoTest, BothBinariesCarryTheProductVersion) {
    const std::string folder = releasetest::ReleaseFolder();
    const std::string version = PLOMAK_VERSION ".0";
    for (const BinaryRow& row : kBinaries) {
        SCOPED_TRACE(row.file);
        std::vector<BYTE> block = VersionBlock(folder + "\\" + row.file);
        // An ASSERT leaves the whole test, so a failure on the first binary means that the second
        // is not looked at.
        ASSERT_FALSE(block.empty()) << "no version resource in " << folder << "\\" << row.file;

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
        ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        // MAKELONG takes the low word first: major 1 and minor 4 give 0x00010004.
        EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(PLOMAK_VERSION_MINOR, PLOMAK_VERSION_MAJOR));
        EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, PLOMAK_VERSION_PATCH));
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
        EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
        EXPECT_EQ(fixed->dwFileType, row.fileType);
        // Only flag bits that the mask declares valid count.
        EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "debug, pre-release or patched";

        WORD* translation = nullptr;
        ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                                   &length));
        // Four bytes are exactly one pair of language and code page; a second translation would
        // fail here.
        ASSERT_EQ(length, 4u);
        EXPECT_EQ(translation[0], 0x0000);  // language neutral
        EXPECT_EQ(translation[1], 1200);    // Unicode

        const std::pair<const char*, std::string> strings[] = {
            {"FileVersion", version},
            {"ProductVersion", version},
            {"ProductName", "plomak"},
            {"CompanyName", "quellaby"},
            {"FileDescription", row.description},
            {"OriginalFilename", row.file},
            {"InternalName", row.file},
        };
        for (const auto& [name, expected] : strings) {
            EXPECT_EQ(NeutralString(block, name), expected) << name;
        }
    }
}

}  // namespace
