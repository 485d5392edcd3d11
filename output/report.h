#pragma once

#include "output/resulttexts.h"

namespace platform {
class Printer;
}

namespace output {

// tisk: the one-page report of the current result on `printer`'s text-printing interface, at
// once, without a dialog. With no printer to print on nothing is printed and nothing is shown.
// It has no failure handling of its own: an exception from a step ends the report there and
// reaches the caller, and the unfinished document is dropped.
void tisk(platform::Printer &printer, const ResultTexts &texts);

}  // namespace output
