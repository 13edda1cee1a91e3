// system_test.cpp — the key queue: one key taken out of it, the others kept in order.
#include "platform/system.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<int> Queued() {
    std::vector<int> keys;
    // ReadKey would wait on an empty queue; 255 marks the end.
    PushKey(255);
    for (int key = ReadKey(); key != 255; key = ReadKey()) keys.push_back(key);
    return keys;
}

TEST(KeyQueue, TakeKeyTakesTheFirstWantedKeyAndLeavesTheRestInOrder) {
    struct Case {
        const char* Name;
        std::vector<int> Queue;
        int Taken;
        std::vector<int> Left;
    };
    const Case cases[] = {
        {"empty", {}, -1, {}},
        {"none wanted", {'a', 13}, -1, {'a', 13}},
        {"first of two", {'a', 26, 'b', 26}, 26, {'a', 'b', 26}},
        {"either code, first typed", {'x', 25, 26}, 25, {'x', 26}},
        {"scan code after 0 is no control key", {0, 26, 0, 25, 'q'}, -1, {0, 26, 0, 25, 'q'}},
        {"after an extended key", {0, 72, 26}, 26, {0, 72}},
    };
    for (const Case& c : cases) {
        ResetKeyboard();
        for (int key : c.Queue) PushKey(static_cast<uint8_t>(key));
        EXPECT_EQ(TakeKey({26, 25}), c.Taken) << c.Name;
        EXPECT_EQ(Queued(), c.Left) << c.Name;
    }
    ResetKeyboard();
}
}  // namespace
