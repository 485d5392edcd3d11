// Libraries that stand where the printing library should, and are not this build's: with
// KORVATO_OTHER_BUILD one with the printing entry of another build, without it one with no
// entry at all. The loader must refuse both without calling into them.
#include <QtGlobal>
#include <cstdlib>

#include "platform/printingmodule.h"

#ifdef KORVATO_OTHER_BUILD
extern "C" Q_DECL_EXPORT const platform::PrintingEntry korvato_printing_entry = {
    "korvato-0.0.0-another-build", []() -> platform::PrintingModule & { std::abort(); }};
#else
extern "C" Q_DECL_EXPORT const int korvato_not_printing = 1;
#endif
