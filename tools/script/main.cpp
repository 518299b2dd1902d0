// SPDX-License-Identifier: GPL-3.0-or-later
// velloran-script: plays the game headless from a script; see --help.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "driver.h"
#include "toolkit/process.h"

namespace {

// The help: this usage, the driver's commands (CommandHelp), these notes.
const char* kUsage = R"(usage: velloran-script [--data DIR] [SCRIPT]

Runs the game in the current working directory (or in DIR, used as it is) on
the headless toolkit and plays it from SCRIPT (or standard input), one command
per line. A relative SCRIPT is found from where the driver starts. The script
is UTF-8 text; a line that is not is a script error. Blank lines and lines
starting with # are skipped. Controls are named Form.Control (Form3.Edit1,
Form1.Image4, Form1.Timer1); a window by its name alone.

)";

const char* kNotes = R"(
A TEXT is the rest of the line as it stands, spaces and backslashes included.
One that begins with a double quote is read up to the closing quote, which
ends the line; inside it \r, \n, \\ and \" stand for a carriage return, a line
feed, a backslash and a double quote, and no other backslash may appear. ""
is the empty text. So `type Form3.Edit1 C:\x` types C:\x, as does
`type Form3.Edit1 "C:\\x"`, and `expect Form3.Edit1 C:\x` compares with C:\x.

Input no player can give is a script error: typing or erasing into anything
but an edit, or into a hidden or disabled one; focus onto a label, picture,
frame or timer, or onto a hidden or disabled control; keys to a control that
takes no keys; a release without a press. Movement over a hidden or disabled
control reaches what holds it: its frame, else the window's background.

In values a carriage return prints as \r, a line feed as \n, a backslash as \\;
a failed expect shows both texts in the quoted form.
Message boxes print "message: TEXT" and error boxes "error: TEXT"; both are
closed with OK at once. A question ("Да" or "Нет") prints "question: TEXT" and
takes the next queued answer; with none queued it is answered "Нет". When the
game ends the driver prints "ended".
Exit status: 0; 1 when an expect failed; 2 for a line it cannot understand, or
a wrong command line.
)";

// Returns the exit status, so that main can report and leave in one statement. The text goes to
// standard error, which keeps it out of the game's output.
int Misuse(const std::string& problem) {
  std::cerr << "velloran-script: " << problem << "\nTry 'velloran-script --help' for more information.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  tk::ignoreFileSizeLimitSignal();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string data, scriptPath;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Arguments are taken from left to right, so help wins only over what follows it: `--bogus
    // --help` is refused at the first word, and `--data --help` takes "--help" for the folder's
    // name.
    if (args[i] == "--help" || args[i] == "-h") {
      std::cout << kUsage << velloran::CommandHelp() << kNotes;
      return 0;
    }
    if (args[i] == "--data") {
      // The bounds test comes first, so args[i + 1] is not read past the end. An empty folder is
      // refused because an empty `data` means further down that none was given.
      if (i + 1 == args.size() || args[i + 1].empty()) return Misuse("option '--data' requires a folder");
      // Steps over the value, which would otherwise be taken for the script on the next turn. When
      // the option is repeated, the last folder wins.
      data = args[++i];
    } else if (args[i].starts_with("--data=") && args[i].size() > 7) {
      // 7 is the length of "--data=", so "--data=/tmp/x" gives "/tmp/x". A bare "--data=" fails
      // the size test above and ends as an unrecognized option.
      data = args[i].substr(7);
    } else if (args[i].starts_with("-") && args[i] != "-") {
      return Misuse("unrecognized option '" + args[i] + "'");
    } else if (scriptPath.empty()) {
      // A lone "-" lands here too and counts as the script, so `- a.txt` is refused as a second
      // one.
      scriptPath = args[i];
    } else {
      return Misuse("more than one script");
    }
  }
  std::ifstream script;
  if (!scriptPath.empty() && scriptPath != "-") {
    script.open(scriptPath);
    if (!script) {
      std::cerr << "velloran-script: cannot open " << scriptPath << "\n";
      return 2;
    }
  }
  // The folder is handed to the game as a value; the driver never enters it.
  std::error_code ec;
  // With an error code neither call throws: should the current folder be unreadable, the path
  // comes back empty and the directory test below refuses it.
  const std::filesystem::path folder = data.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(data);
  // The code stays clear when the path exists but is, say, a regular file; the message then needs
  // words of its own.
  if (!std::filesystem::is_directory(folder, ec)) {
    std::cerr << "velloran-script: cannot play in the folder " << folder << ": "
              << (ec ? ec.message() : std::string("Not a directory")) << "\n";
    return 2;
  }
  // Standard input is read directly, so a duel goes on while the driver waits for a line.
  return velloran::RunScript(script.is_open() ? static_cast<std::istream&>(script) : std::cin, std::cout,
                             velloran::DataFolder(folder), script.is_open() ? -1 : STDIN_FILENO);
}
