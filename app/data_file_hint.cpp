#include "app/data_file_hint.h"

#include "app/path_words.h"

namespace tunario {

std::string DataFileHint(SearchSession::FileStep step, const std::string& fileName) {
    const std::string path = FullPath(fileName);
    switch (step) {
    case SearchSession::FileStep::Opening:
        return "tunario: the hits file " + path +
               " could not be opened; tunario --help tells how to name the file to browse.\n";
    case SearchSession::FileStep::Reading:
        return "tunario: the hits file " + path + " failed while it was read; tunario --check " + ShellWord(path) +
               " tells where and why.\n";
    case SearchSession::FileStep::None:
        break;
    }
    return {};
}

}  // namespace tunario
