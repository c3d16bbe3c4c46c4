#pragma once
// The main dialog's control ids.
constexpr int IdSearch = 1;  // the dialog manager's IDOK: Enter
constexpr int IdExit = 2;    // IDCANCEL: Esc
constexpr int IdCanvas = 88;
constexpr int IdTermBox = 99;
constexpr int IdFoundLabel = 100;
constexpr int IdCountLabel = 101;
constexpr int IdHelpLink = 102;
constexpr int IdFolderLabel = 103;
