#pragma once

#include "output/resulttexts.h"

namespace platform {
class Printer;
}

namespace output {

// tisk: the one-page report of the current result on `printer`'s text-printing interface, at
// once, without a dialog. Answers whether the page went to the printer. It has no failure
// handling of its own and shows nothing: with no printer to print on nothing is printed, and
// the first step that fails ends the report there, its unfinished document dropped.
[[nodiscard]] bool tisk(platform::Printer &printer, const ResultTexts &texts);

}  // namespace output
