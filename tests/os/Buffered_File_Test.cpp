/*
 * Checks that buffered reading and writing give the same bytes, positions and error messages as
 * plain file access, whatever the block size. Expected contents are built by hand with Put and
 * Pattern, so writer and reader are each compared with an independent layout and not just with
 * each other. Small, odd block sizes force fields and records across block boundaries. Further
 * tests cover seeking, short files, headers filled in afterwards, and atomic writers, whose output
 * replaces the target at Close and is dropped if the writer is destroyed first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/os/Binary_File.h"
#include "platform/os/Buffered_File.h"
#include "support/os/Temp_Dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The message of the EIn_Out_Error that f raises ("" when it raises none).
std::string Io_Error(const std::function<void()>& f) {
  // Returning the whole text lets the short-file test compare complete messages from two classes,
  // not just fragments.
  try {
    f();
  } catch (const EIn_Out_Error& e) {
    return e.what();
  }
  return "";
}

// Appends v as `size` little-endian bytes, the layout the data files document.
void Put(Bytes& out, std::uint64_t v, int size) {
  // The low byte goes first, so Put(out, 30, 4) appends 1E 00 00 00. Shifting the value keeps the
  // result independent of the host's byte order. size must not exceed 8, since a shift by 64 bits
  // is undefined.
  for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Values wrap modulo 256: seed 3 gives 3, 10, 17 and so on. As 7 is odd, the sequence repeats only
// after 256 bytes, so data displaced by less than that shows up as a mismatch.
Bytes Pattern(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
  return b;
}

// A file of fields of every size and of records, some longer than the small
// blocks below, so that fields and records straddle block boundaries.
struct Content {
  std::vector<Bytes> records;
  Bytes expected;  // the file's bytes, laid out by hand

  // The formulas here are repeated in Write and Check; a change to a field's order, width or value
  // must be made in all three.
  Content() {
    for (int i = 0; i < 40; ++i) {
      // Lengths run 0, 1, 2, 3, 45, 1, 2 and so on, so empty records are covered as well as long
      // ones. With 27 bytes of fields before each record, the starting offsets keep shifting
      // against the blocks.
      const Bytes r = Pattern(static_cast<std::size_t>(i % 5 == 4 ? 45 : i % 4), static_cast<std::uint8_t>(i));
      records.push_back(r);
      Put(expected, static_cast<std::uint8_t>(0xF0 + i), 1);
      // The cast gives the two's complement bits: -300 becomes 0xFED4, stored as D4 FE.
      Put(expected, static_cast<std::uint16_t>(-300 - i), 2);
      Put(expected, 0x89ABCDEFu + static_cast<std::uint32_t>(i), 4);
      Put(expected, 0x0123456789ABCDEFull ^ static_cast<std::uint64_t>(i), 8);
      Put(expected, std::bit_cast<std::uint64_t>(i * 0.25 - 3.5), 8);
      Put(expected, std::bit_cast<std::uint32_t>(static_cast<float>(i) / 3), 4);
      expected.insert(expected.end(), r.begin(), r.end());
    }
  }

  void Write(os::Buffered_Writer& w) const {
    for (int i = 0; i < static_cast<int>(records.size()); ++i) {
      // The argument's type selects how many bytes are written, so the casts are part of the
      // format.
      w.Write(static_cast<std::uint8_t>(0xF0 + i));
      w.Write(static_cast<std::int16_t>(-300 - i));
      w.Write(0x89ABCDEFu + static_cast<std::uint32_t>(i));
      w.Write(0x0123456789ABCDEFull ^ static_cast<std::uint64_t>(i));
      w.Write(i * 0.25 - 3.5);
      w.Write(static_cast<float>(i) / 3);
      w.Write(records[static_cast<std::size_t>(i)]);
    }
  }

  // Reads the fields back and checks them, the records copied out or, in
  // place, taken where they lie in the block; the count of mismatches.
  int Check(os::Buffered_Reader& r, bool in_place, std::int64_t block) const {
    // Each comparison adds 0 or 1 and its read happens either way, so one wrong value does not
    // shift the fields after it.
    int wrong = 0;
    for (int i = 0; i < static_cast<int>(records.size()); ++i) {
      wrong += r.Read<std::uint8_t>() != static_cast<std::uint8_t>(0xF0 + i);
      wrong += r.Read<std::int16_t>() != static_cast<std::int16_t>(-300 - i);
      wrong += r.Read<std::uint32_t>() != 0x89ABCDEFu + static_cast<std::uint32_t>(i);
      wrong += r.Read<std::uint64_t>() != (0x0123456789ABCDEFull ^ static_cast<std::uint64_t>(i));
      // Exact comparison is right for the floating-point fields: the same expression was written,
      // and its bits must come back unchanged.
      wrong += r.Read<double>() != i * 0.25 - 3.5;
      wrong += r.Read<float>() != static_cast<float>(i) / 3;
      const Bytes& expected = records[static_cast<std::size_t>(i)];
      // Take refuses more than one block, so with a block of 16 the 45-byte records are copied
      // even when in_place is set. With a block of 45 they just fit.
      if (in_place && static_cast<std::int64_t>(expected.size()) <= block) {
        const std::span<const std::uint8_t> record = r.Take(static_cast<std::int64_t>(expected.size()));
        // The span points into the reader's block, so it is compared before another read can
        // refill that block. Passing both ends checks the length too.
        wrong += !std::equal(record.begin(), record.end(), expected.begin(), expected.end());
      } else {
        Bytes record(expected.size());
        r.Read(record);
        wrong += record != expected;
      }
    }
    return wrong;
  }
};

TEST(Buffered_File, Fields_And_Records_Across_Block_Boundaries_Read_Back_Byte_Identical) {
  // Blocks of 1 byte, of sizes prime to the fields, smaller than the records,
  // and the default, each way round.
  const struct {
    std::int64_t writer_block, reader_block;
  } cases[] = {{1, 1}, {3, 7}, {7, 3}, {16, 45}, {45, 16}, {os::Buffered_Block_Bytes, 5}, {5, os::Buffered_Block_Bytes}};
  const Content content;
  for (const auto& c : cases) {
    SCOPED_TRACE("writer block " + std::to_string(c.writer_block) + ", reader block " + std::to_string(c.reader_block));
    quor_test::Temp_Dir dir;
    os::Buffered_Writer w(c.writer_block);
    w.Rewrite(dir.File("run1.bdd"));
    content.Write(w);
    // Close has not run yet, so Position must include bytes still held in the buffer.
    EXPECT_EQ(w.Position(), static_cast<std::int64_t>(content.expected.size()));
    w.Close();
    EXPECT_EQ(dir.Read_Bytes("run1.bdd"), content.expected);

    for (bool in_place : {false, true}) {
      SCOPED_TRACE(in_place ? "records in place" : "records copied");
      os::Buffered_Reader r(c.reader_block);
      r.Open(dir.File("RUN1.BDD"));
      EXPECT_EQ(r.Size(), static_cast<std::int64_t>(content.expected.size()));
      EXPECT_EQ(content.Check(r, in_place, c.reader_block), 0);
      EXPECT_TRUE(r.Eof());
      EXPECT_EQ(r.Position(), r.Size());
    }
  }
}

TEST(Buffered_File, Records_Larger_Than_The_Block_Keep_Their_Place) {
  quor_test::Temp_Dir dir;
  const Bytes big = Pattern(1000, 3);
  Bytes expected;
  os::Buffered_Writer w(64);
  w.Rewrite(dir.File("big.bin"));
  for (int i = 0; i < 5; ++i) {
    // Each round is 1002 bytes, which is 42 more than a multiple of 64, so the rounds start at
    // block offsets 0, 42, 20, 62 and 40.
    w.Write(static_cast<std::uint16_t>(i));  // unaligned with the block from here on
    w.Write(big);
    Put(expected, static_cast<std::uint16_t>(i), 2);
    expected.insert(expected.end(), big.begin(), big.end());
  }
  w.Close();
  ASSERT_EQ(dir.Read_Bytes("big.bin"), expected);

  os::Buffered_Reader r(64);
  r.Open(dir.File("big.bin"));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.Read<std::uint16_t>(), i);
    Bytes got(big.size());
    r.Read(got);
    EXPECT_EQ(got, big);
    EXPECT_EQ(r.Position(), (i + 1) * 1002);
  }
  EXPECT_TRUE(r.Eof());
}

TEST(Buffered_File, Seek_Then_Read_Inside_And_Outside_The_Block) {
  quor_test::Temp_Dir dir;
  const Bytes data = Pattern(1000, 0);
  dir.Write("data.bin", data);
  os::Buffered_Reader r(64);
  r.Open(dir.File("data.bin"));
  // The order matters, because each seek starts from the block that the previous read left behind.
  const struct {
    std::int64_t position;
    const char* what;
  } seeks[] = {{10, "inside the first block"}, {3, "back inside it"}, {500, "forward, out of it"},
               {490, "back, out of it"},       {1000 - 2, "at the last field"}, {0, "back to the start"},
               {64, "at a block's end"}};
  for (const auto& s : seeks) {
    SCOPED_TRACE(s.what);
    r.Seek(s.position);
    EXPECT_EQ(r.Position(), s.position);
    const auto at = static_cast<std::size_t>(s.position);
    // The low byte comes first: at position 10 the bytes are 70 and 77, giving 70 + 77 * 256 =
    // 19782.
    EXPECT_EQ(r.Read<std::uint16_t>(), data[at] | data[at + 1] << 8);
    EXPECT_EQ(r.Position(), s.position + 2);
  }
  // Seeking to the size itself is allowed; it is the read from there that raises.
  r.Seek(1000);
  EXPECT_TRUE(r.Eof());
  EXPECT_NE(Io_Error([&] { r.Read<std::uint8_t>(); }).find("end of file after 0 bytes"), std::string::npos);
  EXPECT_NE(Io_Error([&] { r.Seek(-1); }).find("Seek to -1"), std::string::npos);
}

TEST(Buffered_File, A_Short_File_Raises_What_Binary_File_Raises) {
  quor_test::Temp_Dir dir;
  dir.Write("short.bin", Pattern(10, 0));
  // Reads that find the end: a field across it, a record of more than the
  // block, one that starts in the buffered bytes, one at the very end; copied
  // out or taken in place.
  const struct {
    // In the in-place cases n never exceeds block, so the end of the file causes the failure and
    // not the limit on Take.
    std::int64_t block, position, n;
    bool in_place;
  } cases[] = {{4, 8, 4, false},   {4, 0, 11, false}, {4, 2, 20, false}, {64, 6, 8, false},
               {64, 10, 1, false}, {3, 9, 2, false},  {4, 8, 4, true},   {64, 6, 8, true},
               {64, 10, 1, true},  {16, 1, 16, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("block " + std::to_string(c.block) + ", read of " + std::to_string(c.n) + " at " +
                 std::to_string(c.position) + (c.in_place ? " in place" : ""));
    Bytes got(static_cast<std::size_t>(c.n));
    os::Binary_File plain;
    plain.Open_Read(dir.File("short.bin"));
    plain.Seek(c.position);
    // Binary_File supplies the reference message for the same position and length, and the
    // buffered reader must match it in full.
    const std::string expected = Io_Error([&] { plain.Read(got.data(), c.n); });
    // Without this, a case that reads successfully would pass by comparing two empty messages.
    ASSERT_NE(expected, "");

    os::Buffered_Reader r(c.block);
    r.Open(dir.File("short.bin"));
    r.Read<std::uint8_t>();  // something in the block before the seek
    r.Seek(c.position);
    EXPECT_EQ(Io_Error([&] {
                if (c.in_place) {
                  r.Take(c.n);
                } else {
                  r.Read(got.data(), c.n);
                }
              }),
              expected);
    // A failed read leaves the reader at the end, even where it began with bytes still available,
    // as at position 6 of 10.
    EXPECT_TRUE(r.Eof());
  }
}

TEST(Buffered_File, Writer_Seeks_Back_To_Fill_In_A_Header) {
  quor_test::Temp_Dir dir;
  os::Buffered_Writer w(16);
  w.Rewrite(dir.File("run.bdd"));
  w.Write(std::uint32_t{0});  // the record count, known at the end
  for (std::uint8_t i = 0; i < 30; ++i) w.Write(i);
  // Header and data take 34 bytes. Going back must neither lose the bytes written so far nor cut
  // the file short after the header.
  w.Seek(0);
  w.Write(std::uint32_t{30});
  w.Seek(40);  // past the end: the gap reads as zeros
  w.Write(std::uint8_t{9});
  w.Close();
  Bytes expected;
  Put(expected, 30, 4);
  for (std::uint8_t i = 0; i < 30; ++i) expected.push_back(i);
  // The resize supplies the six zeros of the gap, offsets 34 to 39; the 9 then lands at offset 40.
  expected.resize(40);
  expected.push_back(9);
  EXPECT_EQ(dir.Read_Bytes("run.bdd"), expected);

  // In place: the count written over, the records kept.
  w.Open_Read_Write(dir.File("run.bdd"));
  w.Write(std::uint32_t{29});
  w.Close();
  expected[0] = 29;
  EXPECT_EQ(dir.Read_Bytes("run.bdd"), expected);
}

TEST(Buffered_File, An_Atomic_Writer_Replaces_The_File_Only_When_Closed) {
  quor_test::Temp_Dir dir;
  dir.Write("Cfg.bin", "old");
  // The data spans more than 24 blocks of 4096, so the old contents must survive a write far
  // larger than the buffer.
  const Bytes data = Pattern(100000, 1);
  {
    os::Buffered_Writer w(4096);
    w.Rewrite_Atomic(dir.File("CFG.BIN"));
    w.Write(data);
    // Path gives the target, spelled as on disk, and not the name of the temporary.
    EXPECT_EQ(w.Path(), dir.File("Cfg.bin"));
    EXPECT_EQ(dir.Read("Cfg.bin"), "old");  // not before Close
    w.Close();
  }
  EXPECT_EQ(dir.Read_Bytes("Cfg.bin"), data);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Cfg.bin"});

  {
    os::Buffered_Writer w(4096);
    w.Rewrite_Atomic(dir.File("Cfg.bin"));
    // Destroying the writer without Close must discard the temporary, which the directory listing
    // below confirms.
    w.Write(Pattern(10000, 2));
  }  // given up (an exception on the way, say): the old file stays whole
  EXPECT_EQ(dir.Read_Bytes("Cfg.bin"), data);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Cfg.bin"});
}

TEST(Buffered_File, Every_Failure_Raises_With_The_File_And_The_Operation) {
  quor_test::Temp_Dir dir;
  dir.Write("target/keep", "k");
  const std::string missing = dir.File("missing.bdd");
  const struct {
    const char* what;
    std::function<void()> act;
    std::string expected_text;
  } cases[] = {
      {"open a missing file", [&] { os::Buffered_Reader().Open(missing); }, "Open for reading \"" + missing},
      {"read a closed reader", [] { os::Buffered_Reader().Read<std::uint32_t>(); }, "Read of 4 bytes"},
      {"seek a closed reader", [] { os::Buffered_Reader().Seek(0); }, "file not open"},
      {"take more than the block in place",
       [&] {
         // This file stays in the directory, which is why the final listing includes data.bin.
         dir.Write("data.bin", Pattern(100, 0));
         os::Buffered_Reader r(16);
         r.Open(dir.File("data.bin"));
         // The file has 100 bytes, so 17 are available; the request fails because it exceeds the
         // block of 16.
         r.Take(17);
       },
       "Read of 17 bytes in place \"" + dir.File("data.bin") + "\": Invalid argument"},
      {"create in a missing directory", [&] { os::Buffered_Writer().Rewrite(dir.File("no/run.bdd")); },
       "Create \"" + dir.File("no/run.bdd")},
      {"write to a closed writer", [] { os::Buffered_Writer().Write(std::uint64_t{1}); }, "Write of 8 bytes"},
      {"a temporary in a missing directory",
       [&] { os::Buffered_Writer().Rewrite_Atomic(dir.File("no/cfg.bin")); },
       "Create temporary file for \"" + dir.File("no/cfg.bin")},
      {"put in place over a directory",
       [&] {
         os::Buffered_Writer w;
         // The directory in the way is not reported here; the expected message comes from the
         // rename, which Close performs.
         w.Rewrite_Atomic(dir.File("target"));
         w.Write(std::uint8_t{1});
         w.Close();
       },
       "Rename temporary file to \"" + dir.File("target")},
  };
  for (const auto& c : cases) {
    // The message is stored so that the action runs once, even when the check fails and prints it.
    const std::string message = Io_Error(c.act);
    EXPECT_NE(message.find(c.expected_text), std::string::npos) << c.what << ": " << message;
  }
  // Nothing left behind by the failed atomic writes.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"data.bin", "target"}));
  EXPECT_EQ(dir.Read("target/keep"), "k");
}

}  // namespace
