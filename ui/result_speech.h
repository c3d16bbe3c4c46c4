#pragma once
// What a screen reader is told of a search's result, and how long the dialog stays for it to be
// said. Rules over plain text: the sentence is made from the dialog's own texts, and its length in
// spoken words sets the pause.
// Uses no process-wide variable.
#include <cstddef>
#include <string>
#include <string_view>

// The pause after the result when no screen reader runs.
constexpr unsigned PlainResultPauseMs = 650;
// While a screen reader runs: a quarter second for it to start, then 400 ms a spoken word (150
// words a minute, an ordinary rate of speech), never less than the plain pause nor more than 5 s.
constexpr unsigned SpeechStartMs = 250;
constexpr unsigned SpokenWordMs = 400;
constexpr unsigned LongestResultPauseMs = 5000;

// The found label's caption and the count, as one sentence: "Files found:" and "2 / 6" give
// "Files found: 2 / 6".
std::string ResultSentence(std::string_view foundCaption, std::string_view countText);

// The words a screen reader says for a text: a run of letters is one; a number is said as it is
// in English ("200000" is "two hundred thousand", three); a sign it names ("/" is "slash") is one;
// spaces and the punctuation it pauses at (":", ",", ".") are none.
std::size_t SpokenWords(std::string_view text);

// How long the dialog stays after the result shows: PlainResultPauseMs, or while a screen reader
// runs, long enough for it to say the sentence.
unsigned ResultPauseMs(std::string_view sentence, bool screenReader);
