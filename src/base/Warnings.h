#pragma once
// One line on standard error per file that cannot be loaded, never more:
// the game asks for the same picture or sound every frame. Any thread may
// say something: sounds are decoded on a thread of their own.

#include <mutex>
#include <set>
#include <string>

namespace korvell {

class Warnings {
public:
    // Prints "korvell: cannot load PATH: WHY" the first time PATH fails.
    void cannotLoad(const std::string& path, const std::string& why);
    // Prints the line the first time this text is given.
    void once(const std::string& line);
    const std::set<std::string>& missingFiles() const { return missing_; }

private:
    std::mutex lock_;
    std::set<std::string> missing_;
    std::set<std::string> said_;
};

}  // namespace korvell
