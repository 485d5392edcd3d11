#include <gtest/gtest.h>

#include <string>

#include "core/product/seller.h"

using namespace korvato;

TEST(SellerData, IsFictionalButWellFormed) {
    // IČO check digit: weights 8..2 over the first seven digits, then (11 - sum mod 11) mod 10.
    const std::string ico(seller::kIco);
    ASSERT_EQ(ico.size(), 8u);
    int sum = 0;
    for (int i = 0; i < 7; ++i) sum += (ico[i] - '0') * (8 - i);
    EXPECT_EQ(ico[7] - '0', (11 - sum % 11) % 10);
    EXPECT_EQ(seller::kDic, "CZ" + ico);
    EXPECT_TRUE(std::string(seller::kWebBase).ends_with(".example"));
    EXPECT_TRUE(std::string(seller::kEmail).ends_with(".example"));
}
