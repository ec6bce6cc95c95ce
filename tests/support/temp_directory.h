// A fresh directory for one test, made the current directory while it lives,
// since the program opens "tunario.del" in the current directory.
#pragma once

#include <string>
#include <string_view>

namespace tunario::testing {

class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& path() const { return path_; }
    // Writes `bytes` to `name` inside the directory.
    void Write(const std::string& name, std::string_view bytes) const;

private:
    std::string path_;
    std::string previous_;
};

}  // namespace tunario::testing
