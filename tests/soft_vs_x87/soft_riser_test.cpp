// SPDX-License-Identifier: MIT
// A riser walked on both back ends: over risers of every size in use and
// outlets up and down them, each outlet's figures, head, plate, restrictor
// and sentences are the same texts.
#include <gtest/gtest.h>

#include <string>

#include "test_support/twin.hpp"

namespace {

TEST(SoftVersusX87, TheRiserWalkIsTheSame) {
  int compared = 0;
  for (const char* supply : {"0.45", "0.90", "1.35"}) {
    for (const char* inner : {"80", "106", "157.5"}) {
      for (const char* flow : {"2.5", "10", "40"}) {
        for (const char* c : {"100", "120", "140"}) {
          const std::string_view riser[6] = {supply, "-5", inner, flow, c, "0.2"};
          for (int z = -30; z <= 120; z += 3) {
            const std::string elevation = std::to_string(z) + ".35";
            for (const char* branch : {"53", "68"}) {
              const std::string own = own::RiserOutlet(riser, elevation, branch, "5", '.');
              const std::string other = twin::RiserOutlet(riser, elevation, branch, "5", '.');
              ASSERT_EQ(own, other) << supply << " MPa, " << inner << " mm, " << flow << " L/s, C " << c
                                    << ", outlet at " << elevation << " m, branch " << branch << " mm";
              ++compared;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 8000);
}

}  // namespace
