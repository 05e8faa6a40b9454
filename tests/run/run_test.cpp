#include <gtest/gtest.h>

#include "run/run.h"

TEST(Run, Links) { EXPECT_EQ(emulate_game(-1), 1); }
