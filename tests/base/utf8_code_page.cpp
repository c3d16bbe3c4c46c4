// Linked into the tests that run under UTF-8 as the ANSI code page: natively it chooses the
// native build's UTF-8, under Wine the program's manifest has chosen it already.
#include "base/ansi.h"
#ifndef _WIN32
#include "base/ansi_native.h"
#endif

#include <gtest/gtest.h>

namespace {

class Utf8CodePage : public ::testing::Environment {
public:
    void SetUp() override {
#ifndef _WIN32
        UseAnsiCodePage(kUtf8CodePage);
#endif
        ASSERT_EQ(AnsiCodePage(), kUtf8CodePage) << "the test program's manifest should ask for UTF-8";
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Utf8CodePage);

}  // namespace
