#include <gtest/gtest.h>

#include "walk/walk.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  tarnwick::walk_object_init();
  return RUN_ALL_TESTS();
}
