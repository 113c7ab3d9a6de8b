#pragma once
// Telling the user where a print job went, without waiting for an answer:
// a section of the frame's status bar that nothing else writes, and for a
// job that did not go where it should, a message box the run does not
// wait on.

#include "runtime/report/text_fit.h"

#include <QString>

#include <functional>

namespace rt {

// The status-bar section that shows where print jobs went.
inline constexpr const char* PRINT_NOTICE_SECTION = "StatusSection3";

// A short text; with a file, the file's name links to it, followed by
// what is to be seen beside it, and the whole text with the full path
// shows as the section's tool tip.
void showPrintNotice(const QString& text, const QString& file = {}, const QString& beside = {});
// How many lines a job set smaller and cut to fit, as its notice says it:
// "12 lines set smaller, 3 cut"; empty when it fitted none.
QString fittedLinesNotice(FittedLines fitted);
void showPrintProblem(const QString& text);
// A Yes/No question about a job, No the default; the job waits for the
// answer, the run does not. A question closed without an answer is a No.
void askPrintQuestion(const QString& text, std::function<void(bool yes)> answered);

} // namespace rt
