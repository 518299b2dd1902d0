// SPDX-License-Identifier: GPL-3.0-or-later
#include "workshop/record.h"

#include <stdexcept>

#include "workshop/errors.h"

namespace workshop {

RecordValues ReadRecord(std::string_view bytes) {
  return velloran::DecodeCharacterValues(velloran::CharacterLinesFromBytes(bytes));
}

// RecordValueFault decides whether the text fits; this only puts its answer into words, with the
// line's own label and limits. FieldValue and the encoder play no part here.
std::optional<std::string> FieldProblem(int line, std::string_view text) {
  const velloran::ValueRange range = velloran::RecordLineRange(line);
  const std::string label(velloran::RecordLineAt(line).russian);
  const std::string limits = "от " + std::to_string(range.min) + " до " + std::to_string(range.max);
  switch (velloran::RecordValueFault(line, text)) {
    case velloran::ValueFault::None:
      return std::nullopt;
    case velloran::ValueFault::NotInteger:
      return label + ": нужно целое число " + limits + ".";
    case velloran::ValueFault::TooManyDigits:
      return label + ": строка файла вмещает не больше " + std::to_string(range.digits) + " цифр.";
    case velloran::ValueFault::OutOfRange:
      return label + ": игра считает в 32 битах, нужно число " + limits + ".";
  }
  // Each case above returns, so this is reached only by a fault value the switch does not list.
  return std::nullopt;
}

std::optional<std::string> RecordProblem(const RecordValues& values) {
  // The last line is included, as lines are numbered from 1. Going upwards means that of several
  // bad values the one on the lowest line is reported.
  for (int line = velloran::FirstValueLine; line <= static_cast<int>(velloran::RecordLineCount); ++line)
    if (auto problem = FieldProblem(line, values.value(line))) return problem;
  return std::nullopt;
}

// Lines that load into no sheet field are skipped, so an empty `field` matches none of them and
// ends in the throw, like an unknown one.
const std::string& FieldValue(const RecordValues& values, tk::Name field) {
  for (const velloran::RecordLine& line : velloran::RecordLines)
    if (!line.field.empty() && line.field == field) return values.value(line.number);
  throw std::out_of_range("no record line for " + field.str());
}

std::string RecordFileBytes(const RecordValues& values) {
  // Checked before encoding, so a refused value yields no bytes at all.
  if (auto problem = RecordProblem(values)) throw Refusal(*problem);
  return velloran::EncodeCharacterValues(values);
}

}  // namespace workshop
