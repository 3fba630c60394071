#include <gtest/gtest.h>
#include "app/Conversions.h"
TEST(Placeholder, Builds) { EXPECT_EQ(hetian::TextToInt("12"), 12); }
