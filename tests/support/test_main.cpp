/*
 * Runs the linked tests.
 */
#include <gtest/gtest.h>

// Set after flag parsing, the death-test style overrides the command line.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  return RUN_ALL_TESTS();
}
