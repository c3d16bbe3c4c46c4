// The result as a screen reader is told it, and the pause that leaves it the time to say it.
#include "ui/control_table.h"
#include "ui/result_speech.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ResultSpeechTest, TheSentenceIsTheDialogsTwoTexts) {
    EXPECT_EQ(ResultSentence(FoundCaption, "2 / 6"), "Files found: 2 / 6");
    EXPECT_EQ(ResultSentence(FoundCaption, "0 / 0"), "Files found: 0 / 0");
}

TEST(ResultSpeechTest, WordsAreCountedAsTheyAreSaid) {
    struct Row {
        const char* text;
        std::size_t words;
    };
    const Row rows[] = {
        {"", 0},
        {"Files found:", 2},
        {"2 / 6", 3},                   // two slash six
        {"0 / 0", 3},                   // zero slash zero
        {"0 / 200000", 5},              // zero slash two hundred thousand
        {"19", 1},                      // nineteen
        {"20", 1},                      // twenty
        {"23", 2},                      // twenty three
        {"120", 3},                     // one hundred twenty
        {"1000000", 2},                 // one million
        {"007", 1},                     // seven
        {"123456", 9},                  // one hundred twenty three thousand four hundred fifty six
        {"1001001", 5},                 // one million one thousand one
        {"Files found: 2 / 6", 5},
        {"\xd0\x9f\xd0\xb5\xd1\x81\xd0\xbd\xd0\xb8 12", 2},  // a Cyrillic word in UTF-8, twelve
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(SpokenWords(row.text), row.words);
    }
}

TEST(ResultSpeechTest, ThePauseIsPlainWithoutAReaderAndLastsTheSentenceWithOne) {
    struct Row {
        std::string sentence;
        bool reader;
        unsigned ms;
    };
    const Row rows[] = {
        {"Files found: 2 / 6", false, 650},
        {"Files found: 123456 / 1000000", false, 650},
        {"Files found: 2 / 6", true, 250 + 5 * 400},
        {"Files found: 0 / 200000", true, 250 + 7 * 400},
        // Fourteen words would take 5.85 s: the pause stops at 5 s.
        {"Files found: 123456 / 1000000", true, 5000},
        // A sentence said quicker than the plain pause still has the plain pause.
        {"", true, 650},
        {std::string(100000, '7') + " / 9", true, 5000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sentence.substr(0, 40) + (row.reader ? " (reader)" : ""));
        EXPECT_EQ(ResultPauseMs(row.sentence, row.reader), row.ms);
    }
}

}  // namespace
