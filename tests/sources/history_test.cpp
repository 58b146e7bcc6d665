/*
 * Drives the back and forward history like a user would: push places, step back and forth, push
 * again, and compare both the returned text and the stored entries. An empty string is the answer
 * when a step is not possible, which is why the tests check for emptiness next to CanGoBack and
 * CanGoForward. The position is counted in steps back from the newest entry, and a push resets it
 * to 0.
 */
#include "sources/history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The non-empty entries, oldest first, as UTF-8.
std::vector<std::string> Entries(const ZHistory& h)
{
    // Unused slots read as empty and are left out, so the result holds just the stored entries.
    std::vector<std::string> out;
    for (int i = 0; i < ZHistory::dHistorySize; ++i)
        if (!h.GetEntry(i).isEmpty())
            out.push_back(h.GetEntry(i).ToUtf8());
    return out;
}

}  // namespace

TEST(History, BackForwardAndPushDropsTheFuture)
{
    ZHistory h;
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_FALSE(h.CanGoForward());
    EXPECT_TRUE(h.GoBack().isEmpty());
    h.Push(u"A");
    h.Push(u"B");
    h.Push(u"C");
    EXPECT_TRUE(h.CanGoBack());
    EXPECT_FALSE(h.CanGoForward());
    EXPECT_EQ(h.GoBack().ToUtf8(), "B");
    EXPECT_TRUE(h.CanGoForward());
    EXPECT_EQ(h.GoBack().ToUtf8(), "A");
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_TRUE(h.GoBack().isEmpty());
    // The refused step just before did not move the position: it is still two back from C, at A.
    EXPECT_EQ(h.GetStepsBack(), 2);
    EXPECT_EQ(h.GoForward().ToUtf8(), "B");
    EXPECT_EQ(h.GoBack().ToUtf8(), "A");

    // Pushed while standing on A, so B and C, which lay ahead, are discarded.
    h.Push(u"D");
    EXPECT_EQ(Entries(h), (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(h.GetStepsBack(), 0);
    EXPECT_FALSE(h.CanGoForward());
    EXPECT_TRUE(h.GoForward().isEmpty());
    // Pushing the current entry again adds nothing, and neither does the empty string below.
    h.Push(u"D");
    EXPECT_EQ(Entries(h), (std::vector<std::string>{"A", "D"}));
    h.Push(ZString());
    EXPECT_EQ(Entries(h), (std::vector<std::string>{"A", "D"}));
    // Exact comparison: another spelling is another entry.
    h.Push(u"d");
    EXPECT_EQ(Entries(h), (std::vector<std::string>{"A", "D", "d"}));
}

TEST(History, KeepsTheTenNewest)
{
    ZHistory h;
    // Eleven pushes are one more than fits, so "1" falls out and "2" becomes the oldest.
    for (int i = 1; i <= 11; ++i)
        h.Push(ZString(i, 1, 10));
    std::vector<std::string> expect;
    for (int i = 2; i <= 11; ++i)
        expect.push_back(std::to_string(i));
    EXPECT_EQ(Entries(h), expect);
    // Nine steps back reach the oldest; no tenth.
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(h.GoBack().isEmpty());
    // Nine steps back from 11 is 2.
    EXPECT_EQ(h.GetCurrent().ToUtf8(), "2");
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_TRUE(h.GoBack().isEmpty());
    // Pushing from the oldest drops the nine newer ones.
    h.Push(u"X");
    EXPECT_EQ(Entries(h), (std::vector<std::string>{"2", "X"}));
}
