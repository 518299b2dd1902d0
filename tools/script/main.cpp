// velloran-script: plays the game headless from a script; see --help.
#include <fstream>
#include <iostream>
#include <string>

#include "driver.h"

namespace {

const char* kHelp = R"(usage: velloran-script [SCRIPT]

Runs the game in the current working directory on the headless toolkit and
plays it from SCRIPT (or standard input), one command per line. Blank lines
and lines starting with # are skipped. Controls are named Form.Control
(Form3.Edit1, Form1.Image4, Form1.Timer1); a window by its name alone.

  type CONTROL TEXT      focus the edit, then per character: key press, append, change
  erase CONTROL          remove the last character of an edit (change runs)
  key CONTROL NAME       key down (Shift, Enter, Escape, Space or one character;
                         a character is followed by its key press)
  focus CONTROL          move the keyboard focus (exit, then enter)
  click CONTROL          left press and release over the control, then its click
  press CONTROL [left|right]   mouse button down
  release CONTROL inside|outside   mouse button up; a left press released inside clicks
  move CONTROL           mouse movement over a control, or over a window's background
  tick TIMER [N]         N timer events (default 1), each only while the timer runs
  close FORM             a close request to the window
  random V...            queue values for the coming draws (taken modulo n)
  clock YYYY-MM-DD HH:MM:SS   the date and time the game sees from now on
  get CONTROL [PROPERTY] print a value: text (default), checked, visible, enabled,
                         hint, left, top, width, height, focused
  expect CONTROL [PROPERTY] VALUE   compare like get; VALUE may be "quoted"
  pixel CONTROL X Y      a picture's pixel as #rrggbb, or none
  state                  the program-wide values, NAME=VALUE per line
  dump FORM              every control of a window, one per line

In values a carriage return prints as \r, a line feed as \n, a backslash as \\.
Message boxes print "message: TEXT" and error boxes "error: TEXT"; both are
closed with OK at once. When the game ends the driver prints "ended".
Exit status: 0; 1 when an expect failed; 2 for a line it cannot understand.
)";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << kHelp;
    return 2;
  }
  if (argc == 2) {
    const std::string arg = argv[1];
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return 0;
    }
    std::ifstream script(arg);
    if (!script) {
      std::cerr << "velloran-script: cannot open " << arg << "\n";
      return 2;
    }
    return velloran::RunScript(script, std::cout);
  }
  return velloran::RunScript(std::cin, std::cout);
}
