#include <gtest/gtest.h>

TEST(JniBridge, Placeholder) { SUCCEED(); }
