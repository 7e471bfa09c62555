// The buffered reader of the data files: the input is a small block size, a
// script of reads (fields, records, in-place records, seeks) and the file's
// bytes. Every byte handed out must be the file's byte at that position, and
// a read past the end must fail with EIn_Out_Error, never read beyond.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "Fuzz_Support.h"
#include "platform/os/Buffered_File.h"
#include "platform/os/Exceptions.h"

namespace {

constexpr std::size_t Script_Bytes = 24;

void Expect(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 + Script_Bytes) return 0;
  const std::int64_t block = 1 + data[0] % 64;  // small blocks cross their ends often
  const std::span<const std::uint8_t> script(data + 1, Script_Bytes);
  const std::span<const std::uint8_t> file(data + 1 + Script_Bytes, size - 1 - Script_Bytes);
  quor_fuzz::Write_File("data.bdd", file);
  const auto size_of_file = static_cast<std::int64_t>(file.size());

  os::Buffered_Reader in(block);
  in.Open(quor_fuzz::Program_Dir() + "data.bdd");
  Expect(in.Size() == size_of_file);
  std::int64_t at = 0;
  std::vector<std::uint8_t> got;
  for (std::size_t i = 0; i + 1 < script.size(); i += 2) {
    const std::uint8_t op = script[i] % 6, arg = script[i + 1];
    std::int64_t n = 0;
    try {
      auto field = [&](auto value) {
        got.resize(sizeof value);
        std::memcpy(got.data(), &value, sizeof value);
      };
      switch (op) {
        case 0:
          n = 1;
          field(in.Read<std::uint8_t>());
          break;
        case 1:
          n = 2;
          field(in.Read<std::uint16_t>());
          break;
        case 2:
          n = 4;
          field(in.Read<std::uint32_t>());
          break;
        case 3:
          n = arg;
          got.assign(arg, 0);
          in.Read(got);
          break;
        case 4: {
          n = arg;
          const std::span<const std::uint8_t> t = in.Take(n);
          got.assign(t.begin(), t.end());
          break;
        }
        case 5:
          at = std::min<std::int64_t>(arg, size_of_file);
          in.Seek(at);
          Expect(in.Position() == at);
          continue;
      }
    } catch (const EIn_Out_Error&) {
      // Only a read beyond the end, or an in-place record longer than the
      // block, may fail; the reader's position is then unspecified, so the
      // script ends.
      Expect(at + n > size_of_file || (op == 4 && n > block));
      return 0;
    }
    Expect(at + n <= size_of_file);
    Expect(std::equal(got.begin(), got.end(), file.begin() + at));
    at += n;
    Expect(in.Position() == at);
  }
  return 0;
}
