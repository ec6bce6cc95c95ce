// The sample database that comes with the program, found beside the program
// itself when asked, so that the answer holds wherever it was installed.
#pragma once

#include <string>

namespace tunario {

// The program's own file, as the system knows it; empty when it cannot say.
std::string ProgramPath();

// The sample database for the program at `programPath`: PREFIX/share/tunario/
// tunario.del for a program installed as PREFIX/bin/tunario, or data/
// tunario.del of the source tree for one built in a directory of that tree.
// Empty when neither exists.
std::string SampleBeside(const std::string& programPath);

// Where the sample would be for an installed program at `programPath`.
std::string InstalledSamplePlace(const std::string& programPath);

}  // namespace tunario
