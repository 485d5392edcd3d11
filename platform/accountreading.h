#pragma once

#include <string>

// The quick reading of account files, from the account-reading library
// (platform/accountreadingmodule.h), loaded when a file is first read.
namespace platform {

// Lets readAccountFile offer each file to the quick reading first. The library is looked for
// beside the program and in its installed library folder, or at `libraryPath` where one is
// given (the benchmarks and tests); where it cannot be loaded, every file is read the full way,
// which reads the same accounts, only slower. Called again, it looks for the library anew.
void useQuickAccountFileReading(const std::string &libraryPath = {});

// Whether the library has been loaded; and, where it was looked for and could not be, why.
bool quickAccountFileReadingLoaded();
std::string quickAccountFileReadingProblem();

}  // namespace platform
