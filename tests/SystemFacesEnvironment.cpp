// Registers the stand-in faces for the system face names before the first test, as the program
// does at start-up. Linked only into the tests of layers that draw text.

#include "FontSubstitutes.h"

#include <gtest/gtest.h>

namespace {
class SystemFacesEnvironment : public testing::Environment {
public:
    void SetUp() override { RegisterFontSubstitutes(); }
};

[[maybe_unused]] testing::Environment* const registered =
    testing::AddGlobalTestEnvironment(new SystemFacesEnvironment);
} // namespace
