/*
 * Turns the step at which a hits-file failure happened into a one-line hint that names the file by
 * its full path, or into nothing.
 */
#include "app/data_file_hint.h"

#include "app/path_words.h"

namespace tunario {

std::string DataFileHint(SearchSession::FileStep step, const std::string& fileName) {
    const std::string path = FullPath(fileName);
    switch (step) {
    case SearchSession::FileStep::Opening:
        return "tunario: could not open the hits file " + path + "; tunario --help tells how to name it.\n";
    case SearchSession::FileStep::Reading:
        return "tunario: reading " + path + " failed; tunario --check " + ShellWord(path) + " tells where and why.\n";
    // None, the one step that is no file failure, falls through to the empty return.
    case SearchSession::FileStep::None:
        break;
    }
    return {};
}

}  // namespace tunario
