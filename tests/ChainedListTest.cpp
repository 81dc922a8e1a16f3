/*
 * Checks the list's cursor walk, its appending and its copying. Walk goes from GetFirst through
 * GetNext to null and so moves the cursor of the list it reads, which is why it takes the list by
 * non-const reference and why later steps start from where it stopped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ChainedList.h"

namespace verbamatic {
namespace {

using List = CChainedList<const char>;

std::vector<const char*> Walk(List& list) {
    std::vector<const char*> items;
    for (const char* item = list.GetFirst(); item != nullptr; item = list.GetNext()) {
        items.push_back(item);
    }
    return items;
}

TEST(ChainedList, EmptyListsYieldNothing) {
    List list;
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetNext(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    list.AddTail("a");
    list.RemoveAll();
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetNext(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    list.AddTail("b");  // usable again after RemoveAll
    EXPECT_EQ(Walk(list), std::vector<const char*>{"b"});
}

TEST(ChainedList, WalkStopsAtTheEndAndAppendingGoesOn) {
    static const char* kNames[] = {"kal", "awb", "slt"};
    List list;
    for (const char* name : kNames) {
        list.AddTail(name);
    }
    EXPECT_EQ(list.GetCount(), 3);
    // Vectors of const char* compare addresses, not text: the list must give back the very
    // pointers it was given.
    EXPECT_EQ(Walk(list), (std::vector<const char*>{kNames[0], kNames[1], kNames[2]}));
    EXPECT_EQ(list.GetNext(), nullptr);
    EXPECT_EQ(list.GetNext(), nullptr);
    list.AddTail("rms");  // the walk left the cursor on the last node
    // The string_view makes this a comparison of text, unlike the one above.
    EXPECT_EQ(Walk(list).back(), std::string_view("rms"));
    EXPECT_EQ(list.GetCount(), 4);
}

TEST(ChainedList, CopyFromSharesItemsAndLeavesTheSource) {
    static const char* kNames[] = {"kal", "awb", "slt"};
    List source;
    for (const char* name : kNames) {
        source.AddTail(name);
    }
    List copy;
    copy.AddTail("old");
    copy.CopyFrom(source);
    EXPECT_EQ(Walk(copy), Walk(source));  // the same pointers, in the same order
    // Emptying the copy must not shorten the source: the two share the items, but each keeps its
    // own chain.
    copy.RemoveAll();
    EXPECT_EQ(Walk(source).size(), 3u);

    List empty;
    copy.CopyFrom(empty);
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(copy.GetFirst(), nullptr);

    source.CopyFrom(source);  // copying onto itself keeps the list
    EXPECT_EQ(source.GetCount(), 3);
}

}  // namespace
}  // namespace verbamatic
