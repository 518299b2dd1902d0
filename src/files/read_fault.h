// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fault of a character's files that stops the game's start, said once by
// the reader that finds it, in the words of each program that shows it.
#include <string>
#include <utility>
#include <vector>

#include "toolkit/error.h"
#include "toolkit/file_path.h"

namespace velloran {

struct ReadFault {
  tk::FilePath file;    // the file or folder it is about
  int line = 0;         // 0: the whole file
  std::string message;  // the game's error box
  std::string english;  // as velloran-forge's check says it
  std::string russian;  // as the workshop says it
};

// A start stopped by a fault: the error box shows the fault's message.
class ReadRefusal : public tk::Error {
 public:
  explicit ReadRefusal(ReadFault fault) : tk::Error(fault.message), fault_(std::move(fault)) {}
  const ReadFault& fault() const { return fault_; }

 private:
  ReadFault fault_;
};

// Where a reading's faults go. The game's start stops at the first, which
// `add` throws as a ReadRefusal; the forge's check takes them all, and the
// reading goes on past each as far as the files let it.
class ReadFaults {
 public:
  enum class Mode { StopAtFirst, TakeAll };
  explicit ReadFaults(Mode mode = Mode::StopAtFirst) : mode_(mode) {}
  bool takesAll() const { return mode_ == Mode::TakeAll; }
  // A fault said before, in the same words of the same file and line, is not
  // said twice.
  void add(ReadFault fault) {
    if (mode_ == Mode::StopAtFirst) throw ReadRefusal(std::move(fault));
    for (const ReadFault& f : faults_)
      if (f.file == fault.file && f.line == fault.line && f.message == fault.message && f.english == fault.english)
        return;
    faults_.push_back(std::move(fault));
  }
  const std::vector<ReadFault>& all() const { return faults_; }

 private:
  Mode mode_;
  std::vector<ReadFault> faults_;
};

}  // namespace velloran
