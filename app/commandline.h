#pragma once

#include <QStringList>
#include <optional>
#include <string>

#include "app/arguments.h"

class QWidget;

// The program's command line. A command (an option such as --statement) runs before any
// window or QApplication exists, prints its answer and ends the program, so it needs no display.
// Without a command the program starts its windows, and plain file arguments are files to open.
// The arguments are read in arguments.h; here the commands run.
namespace cli {

// Exit statuses of a command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // a file that cannot be read, an account refused
inline constexpr int kExitUsage = 2;

// Runs the command the arguments give and returns its exit status; nullopt when they give none
// and the windows are to start. Creates no QApplication; a command that needs to know where the
// program lies creates a QCoreApplication.
std::optional<int> runCommandLine(int argc, char **argv);

// Why the windows cannot start, in Czech, when there is no display to show them on; none when
// there is one. Qt itself would end the program with a core dump.
std::optional<std::string> noDisplayProblem();

// Keeps Qt's own messages (no XDG_RUNTIME_DIR under cron, a font or plugin it missed) off a
// command's stderr, where only the command's own lines belong.
void keepQtQuiet();

// The files among the arguments left once Qt has taken its own (QCoreApplication::arguments()
// without the program): every argument that is not an option.
QStringList filesToOpen(const QStringList &arguments);

}  // namespace cli
