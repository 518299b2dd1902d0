// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the workshop says when something cannot be done: a Russian sentence of
// its own, ending with the reason the file code or the system gave.
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/error.h"

namespace workshop {

// A message of the workshop's own, already a whole Russian sentence.
class Refusal : public tk::Error {
 public:
  using tk::Error::Error;
};

// A message of the game's as the workshop shows it. One in Russian stands as
// it is; one in the platform's English words the game keeps ("Cannot open
// file ...") is said in Russian first, as the check window names its faults,
// with the game's own words after: "нет картинки предмета «Меч.jpg» (игра:
// «Cannot open file "..."»)".
std::string InRussian(std::string_view message);

// The reason an error gives: a system error's in Russian, the file code's own
// text through InRussian.
std::string ReasonOf(const std::exception& error);

// Runs `step`; an error that is not the workshop's own becomes the Refusal
// "<what>: <reason>.", so every message the workshop shows is Russian.
template <class Step>
decltype(auto) Guarded(std::string_view what, Step&& step) {
  try {
    return std::forward<Step>(step)();
  } catch (const Refusal&) {
    throw;
  } catch (const std::exception& e) {
    std::string reason = ReasonOf(e);
    if (!reason.empty() && reason.back() != '.') reason += '.';
    throw Refusal(std::string(what) + ": " + reason);
  }
}

}  // namespace workshop
