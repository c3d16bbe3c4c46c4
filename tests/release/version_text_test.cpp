// The dialog's picture shows the version as "v<major>.<minor>": the same version the build gives
// the release zip and the version resources.
#include "ui/decoration.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VersionTextTest, PictureShowsTheBuildsMajorAndMinorVersion) {
    EXPECT_EQ(std::string(VersionText),
              "v" + std::to_string(PLOMAK_VERSION_MAJOR) + "." + std::to_string(PLOMAK_VERSION_MINOR));
}

}  // namespace
