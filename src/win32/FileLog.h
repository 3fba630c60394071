// FileLog: the program's log, a text file beside the program (禾田账本.log,
// UTF-8, one dated line per event), kept small: once it passes 1 MB it starts
// over. Every line also goes to the debugger output.
#pragma once

#include <filesystem>
#include <mutex>

#include "core/Log.h"

namespace hetian::win32 {

class FileLog : public LogPort {
  public:
    explicit FileLog(const std::filesystem::path& programFolder);
    void Record(TextView line) noexcept override;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::mutex mutex_;
};

}  // namespace hetian::win32
