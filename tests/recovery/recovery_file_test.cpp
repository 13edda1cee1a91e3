// recovery_file_test.cpp — the recovery file reads back exactly what was written, and nothing else.
#include "recovery/recovery_file.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <random>

#include "editor/patterns.h"
#include "support/harness.h"

namespace {

// A texture with every value drawn within its limits, reals with all their digits.
TextureSnapshot RandomTexture(std::mt19937& random) {
    TextureSnapshot t;
    t.PatternIndex = static_cast<int16_t>(std::uniform_int_distribution<int>(1, PatternCount)(random));
    t.MandelValue = static_cast<int16_t>(std::uniform_int_distribution<int>(MinMandelValue, MaxMandelValue)(random));
    // Going through the table's member pointers covers each value listed there without naming it
    // here. Integers run from 0 to Limit inclusive, reals from 0 up to but not including Limit.
    for (const ValueInfo& info : ValueTable) {
        if (info.Type == ValueType::Integer)
            t.Params.*info.IntMember = static_cast<int16_t>(std::uniform_int_distribution<int>(0, static_cast<int>(info.Limit))(random));
        else
            t.Params.*info.RealMember = std::uniform_real_distribution<double>(0, info.Limit)(random);
    }
    // Entries count from 1, so ColorMap[0] keeps its default. The first three numbers run from 0
    // to 63, the last from 0 to 100.
    for (int n = 1; n <= 10; ++n)
        t.Params.ColorMap[n] = {static_cast<int16_t>(random() % 64), static_cast<int16_t>(random() % 64),
                                static_cast<int16_t>(random() % 64), static_cast<int16_t>(random() % 101)};
    return t;
}

EditState RandomState(std::mt19937& random) {
    EditState s;
    s.Texture = RandomTexture(random);
    s.CurrentEntry = static_cast<int16_t>(1 + random() % 10);
    s.HighlightedEntry = static_cast<int16_t>(1 + random() % 10);
    return s;
}

// Every part is drawn on its own, so one step's After does not lead into the next step's Before;
// the file must carry such steps unchanged too. Braced lists are evaluated left to right, so a
// given seed always builds the same record.
RecoveryRecord RandomRecord(std::mt19937& random, size_t undo, size_t redo) {
    RecoveryRecord r;
    r.Current = RandomState(random);
    r.Saved = RandomTexture(random);
    for (size_t i = 0; i < undo; ++i) r.Undo.push_back({RandomState(random), RandomState(random)});
    for (size_t i = 0; i < redo; ++i) r.Redo.push_back({RandomState(random), RandomState(random)});
    return r;
}

// Reals compare exactly: a value read back one bit off would differ.
void ExpectSame(const RecoveryRecord& a, const RecoveryRecord& b) {
    EXPECT_TRUE(SameEditState(a.Current, b.Current));
    EXPECT_TRUE(SameTexture(a.Saved, b.Saved));
    // These stop the function on a mismatch, because the loops below index b by a's sizes.
    ASSERT_EQ(a.Undo.size(), b.Undo.size());
    ASSERT_EQ(a.Redo.size(), b.Redo.size());
    for (size_t i = 0; i < a.Undo.size(); ++i)
        EXPECT_TRUE(SameEditState(a.Undo[i].Before, b.Undo[i].Before) && SameEditState(a.Undo[i].After, b.Undo[i].After)) << i;
    for (size_t i = 0; i < a.Redo.size(); ++i)
        EXPECT_TRUE(SameEditState(a.Redo[i].Before, b.Redo[i].Before) && SameEditState(a.Redo[i].After, b.Redo[i].After)) << i;
}

// The text with its last line's checksum made right again, so only the change itself can be refused.
std::string Resummed(std::string text) {
    // The text must hold an "end " line; everything from the last one on is dropped and written
    // anew. The sum covers each byte before that line: exclusive-or first, then multiply, wrapping
    // at 64 bits. It has to match the sum the parser computes, or the altered files would be
    // refused for their checksum alone.
    const size_t end = text.rfind("end ");
    text.resize(end);
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    // Sixteen hex digits and a terminator, which to_chars does not write itself. Shorter sums are
    // padded on the left, so ab becomes fourteen zeros and ab.
    char sum[17] = {};
    std::to_chars(sum, sum + 16, hash, 16);
    return text + "end " + std::string(16 - std::strlen(sum), '0') + sum + "\n";
}

TEST(RecoveryFile, ReadsBackExactlyWhatWasWritten) {
    std::mt19937 random(7);
    // No steps at all, unequal counts that would show undo and redo swapped, and both lists full.
    for (const auto& [undo, redo] : {std::pair<size_t, size_t>{0, 0}, {3, 2}, {MaxHistorySteps, MaxHistorySteps}}) {
        const RecoveryRecord written = RandomRecord(random, undo, redo);
        const std::string text = FormatRecoveryFile(written);
        RecoveryRecord read;
        ASSERT_TRUE(ParseRecoveryFile(text, read)) << undo;
        ExpectSame(read, written);
        EXPECT_EQ(FormatRecoveryFile(read), text);
    }
    for (const char* seed : {"unsaved.txt", "history.txt", "mandel.txt"}) {
        RecoveryRecord read;
        EXPECT_TRUE(ParseRecoveryFile(ReadFileBytes(std::string(VELMORA_SOURCE_DIR "/fuzz/recovery_corpus/") + seed), read))
            << "the fuzzer's seed " << seed << " must be a good file";
    }
}

TEST(RecoveryFile, RefusesWhatItCannotTrust) {
    std::mt19937 random(11);
    const std::string good = FormatRecoveryFile(RandomRecord(random, 2, 1));
    // Changes the first match in a copy of the good file; the text looked for must be there, or
    // replace throws.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const size_t firstNumber = good.find("now ") + 4;
    // Cases passed through Resummed carry a fitting checksum, so the parser has to refuse the
    // content itself; the others leave the end line missing, cut, stale or followed by more. The
    // changed digit becomes 1, or 2 if it was 1, so it always differs. For the entry of 11, "now
    // 11 " is seven characters long, and the two removed after it are the old entry and its space
    // when that entry has one digit.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"cut short by a byte", good.substr(0, good.size() - 1)},
        {"cut after a line", good.substr(0, good.find("undo"))},
        {"a digit changed", std::string(good).replace(firstNumber, 1, good[firstNumber] == '1' ? "2" : "1")},
        {"a later version", Resummed(replaced("Velmora recovery 1", "Velmora recovery 2"))},
        {"another program's", Resummed(replaced("Velmora recovery 1", "Notes 1"))},
        {"an entry of 11", Resummed(replaced("now ", "now 11 ").replace(good.find("now ") + 7, 2, ""))},
        {"more undo steps than kept", Resummed(replaced("undo 2", "undo 1001"))},
        {"fewer steps than counted", Resummed(replaced("undo 2", "undo 3"))},
        {"windows line ends", Resummed([&] {
             std::string t;
             for (char c : good) t += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return t;
         }())},
        {"something after the end", good + "more\n"},
    };
    for (const auto& [name, text] : cases) {
        RecoveryRecord read;
        // A marker set before parsing, to show that a refusal leaves the caller's record as it
        // was.
        read.Current.CurrentEntry = 7;
        EXPECT_FALSE(ParseRecoveryFile(text, read)) << name;
        EXPECT_EQ(read.Current.CurrentEntry, 7) << name << ": nothing is taken from a refused file";
    }
    // Values past their limits, each with a checksum that fits.
    RecoveryRecord edge = RandomRecord(random, 0, 0);
    // The formatter writes these values as given and sums them correctly, so only the parser's
    // range check can refuse them: one below zero, one above the limit, one not finite.
    for (double bad : {-0.5, 1.5, std::numeric_limits<double>::infinity()}) {
        edge.Current.Texture.Params.Diff = bad;
        RecoveryRecord read;
        EXPECT_FALSE(ParseRecoveryFile(FormatRecoveryFile(edge), read)) << bad;
    }
    // Diff goes back within its limits, leaving the mandel count as the only reason to refuse.
    edge.Current.Texture.Params.Diff = 0.5;
    edge.Current.Texture.MandelValue = 5;
    RecoveryRecord read;
    EXPECT_FALSE(ParseRecoveryFile(FormatRecoveryFile(edge), read)) << "a mandel count of 5";
}

}  // namespace
