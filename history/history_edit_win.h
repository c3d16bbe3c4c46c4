#pragma once
// The term edits: each made under the history lock on the files as they are at that moment.
// Uses: HistoryLastRead, read to spare the files that did not change; HistorySlots, HistoryFolders,
// HistoryTerms and HistoryLastRead, written with what the files hold afterwards.
#include <string>

// Stores the term for the folder (SearchRoot, for the program): under the history lock, on the
// records the files hold at that moment, in the folder's first record, or in a new file under the
// first free number. When the first record's file cannot be replaced (held by another program,
// read-only) the term goes into the folder's next record, or a new record of its own. Nothing is
// written when one of its records holds the term, or for a term that would break the file (empty,
// with "|" or a line feed). When the lock cannot be had in time the edit is made without it.
// Afterwards the table is what the files hold.
void RememberTerm(const std::string& folder, const std::string& term);
// Removes the first matching term from each record of the folder that holds it, under the lock and
// on the files as they are, as RememberTerm does. Afterwards the table is what the files hold.
void ForgetTerm(const std::string& folder, const std::string& term);
