#pragma once
// A file's bytes mapped into this process and shared with the file: a byte stored through the
// mapping is in the file at once (in the page cache), for every process that reads or maps it,
// and stays there when this process is killed. Nothing is flushed to the disk; the kernel writes
// the pages back in its own time. A file cut short under the mapping would end the process
// (SIGBUS) at the next touch of the lost bytes; the files mapped here are only ever replaced
// whole, by a rename, which leaves the mapped file intact.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace pager {

class MappedFile {
 public:
  MappedFile() = default;  // maps nothing

  // The whole of `path`, for reading and writing; nothing when the file cannot be opened so or
  // does not hold exactly `size` bytes.
  static MappedFile open(const std::filesystem::path& path, std::size_t size);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  ~MappedFile();

  explicit operator bool() const { return data_ != nullptr; }
  std::span<std::uint8_t> bytes() const { return {data_, size_}; }

 private:
  MappedFile(std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace pager
