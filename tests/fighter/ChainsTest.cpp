// The two handler chains: every row can run.
#include <gtest/gtest.h>

#include "fighter/Chains.h"

namespace korvell {
namespace {

TEST(Chains, EveryRowOfBothChainsHasAHandler) {
    for (Who who : {Who::A, Who::B}) {
        for (const ChainRow& row : chainOf(who)) EXPECT_NE(row.handler, nullptr) << static_cast<int>(row.state);
    }
}

}  // namespace
}  // namespace korvell
