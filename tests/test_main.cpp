/*
 * Runs the registered GoogleTest tests after tarnwick_init returns.
 */
#include <gtest/gtest.h>

#include "driver/startup.h"

// Exit status is nonzero when a test fails.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  tarnwick::tarnwick_init();
  return RUN_ALL_TESTS();
}
