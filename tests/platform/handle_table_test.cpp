// The handle table: a bounded table refuses objects past its capacity, and freed slots come
// back oldest first, each under a new generation.
#include "platform/base/handle_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using platform::HandleTable;

TEST(HandleTable, BoundedTableRefusesPastItsCapacityUntilOneIsRemoved)
{
    HandleTable<int> table(3);
    std::vector<LHANDLE> handles;
    for (int i = 0; i < 3; ++i)
        handles.push_back(table.Add(std::make_shared<int>(i)));
    // The loop has used up the slots with 0, 1 and 2, so a fourth Add must answer NULLHANDLE
    // instead of growing the table.
    EXPECT_EQ(table.Add(std::make_shared<int>(3)), NULLHANDLE);
    ASSERT_NE(table.Remove(handles[1]), nullptr);
    const LHANDLE again = table.Add(std::make_shared<int>(4));
    ASSERT_NE(again, NULLHANDLE);
    EXPECT_EQ(*table.Find(again), 4);
}

TEST(HandleTable, FreedSlotsComeBackOldestFirstUnderANewGeneration)
{
    HandleTable<int> table(4);
    const LHANDLE first = table.Add(std::make_shared<int>(1));
    const LHANDLE second = table.Add(std::make_shared<int>(2));
    table.Remove(second);
    table.Remove(first);

    // Two of the four slots have never been used, yet Add must take a freed one, and second was
    // removed before first.
    const LHANDLE reused = table.Add(std::make_shared<int>(3));
    // The low 16 bits of a handle name its slot and the rest its generation, so these bits match
    // while the whole handle differs.
    EXPECT_EQ(reused & 0xFFFF, second & 0xFFFF) << "the slot freed first is taken first";
    EXPECT_NE(reused, second);
    EXPECT_EQ(table.Find(second), nullptr);
    EXPECT_EQ(table.Remove(first), nullptr);
    EXPECT_EQ(*table.Find(reused), 3);
}

} // namespace
