/*
 * Checks the parts of the libftdi driver that work without a device: building list entries from a
 * chip's strings, finding the chip and interface again from a list serial, turning result codes
 * into a status, and the read and write loops with their time-outs. The first three are tables run
 * through plain functions. The loops get their chip and clock as callbacks from one scripted chip,
 * whose time moves only when it is called, so the tests take no real time and give the same
 * transfers on every run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "platform/usb/Libftdi_Parts.h"

namespace {

using namespace usb;
using namespace usb::libftdi;
using std::chrono::milliseconds;

// ---- List entries and the way back from a list serial

struct Entries_Case {
  // One chip as its strings are read, and the entries the list must show for it, in list order.
  const char* what;
  std::uint16_t product;
  std::string serial;
  std::string description;
  std::vector<Chip_Entry> expected;
};

// A list serial holds 15 characters and a description 63, suffix included, so the text is cut
// first and the suffix added after. On the FT2232H the serial keeps 14 characters plus "A", and
// the description 61 plus " A". An empty string gets no suffix, which would otherwise look like a
// real serial of one letter. Serial and description are treated apart: one may be empty while the
// other is suffixed.
TEST(Libftdi_Entries, One_Entry_Per_Interface_Suffixed_And_Cut_To_The_Fields) {
  const std::string s14 = "13000011230001";  // a RynE chip's serial, 14 characters
  const std::string long_desc(70, 'd');
  const Entries_Case cases[] = {
      {"FT245: the chip as it is", Product_FT245, "12530010", "Ryn5310 USB",
       {{"12530010", "Ryn5310 USB", Chip_Interface::Only}}},
      {"FT245 serial ending in A is not a channel", Product_FT245, "1253001A", "Ryn5310",
       {{"1253001A", "Ryn5310", Chip_Interface::Only}}},
      {"FT2232H: A then B", Product_FT2232H, s14, "Ryn5400",
       {{s14 + "A", "Ryn5400 A", Chip_Interface::A}, {s14 + "B", "Ryn5400 B", Chip_Interface::B}}},
      {"FT2232H long serial cut before the suffix", Product_FT2232H, s14 + "XY", "Ryn5400",
       {{s14 + "A", "Ryn5400 A", Chip_Interface::A}, {s14 + "B", "Ryn5400 B", Chip_Interface::B}}},
      {"FT245 long serial cut to 15", Product_FT245, "123456789012345678", "D",
       {{"123456789012345", "D", Chip_Interface::Only}}},
      {"long description cut to 63 with its suffix", Product_FT2232H, "S", long_desc,
       {{"SA", std::string(61, 'd') + " A", Chip_Interface::A}, {"SB", std::string(61, 'd') + " B", Chip_Interface::B}}},
      {"FT245 long description cut to 63", Product_FT245, "S", long_desc,
       {{"S", std::string(63, 'd'), Chip_Interface::Only}}},
      {"unreadable strings stay empty, no suffix", Product_FT2232H, "", "",
       {{"", "", Chip_Interface::A}, {"", "", Chip_Interface::B}}},
      {"one unreadable string of two", Product_FT2232H, "", "Ryn5400",
       {{"", "Ryn5400 A", Chip_Interface::A}, {"", "Ryn5400 B", Chip_Interface::B}}},
  };
  for (const auto& c : cases) {
    const auto got = Chip_Entries(c.product, c.serial, c.description);
    // Must stop here on a wrong size, as the loop below indexes both lists by the same number.
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].Serial, c.expected[i].Serial) << c.what;
      EXPECT_EQ(got[i].Description, c.expected[i].Description) << c.what;
      EXPECT_EQ(got[i].Interface, c.expected[i].Interface) << c.what;
      EXPECT_LE(got[i].Serial.size(), Max_Serial) << c.what;
      EXPECT_LE(got[i].Description.size(), Max_Description) << c.what;
    }
  }
}

// A chip's own serial, a serial taken from the list, and the interface it leads to; nullopt means
// that the list serial does not belong to this chip.
struct Interface_Case {
  const char* what;
  std::uint16_t product;
  std::string chip_serial;
  std::string list_serial;
  std::optional<Chip_Interface> expected;
};

// The reverse of the entries above, so both must cut and suffix alike: a 16-character FT2232H
// serial is cut to 14 before it is compared with the list serial less its letter. The product
// decides whether a last "A" is a suffix; on the FT245 it belongs to the serial. An empty chip
// serial matches nothing, not even a bare "A".
TEST(Libftdi_Entries, A_List_Serial_Leads_Back_To_Its_Chip_And_Interface) {
  const std::string s14 = "13000011230001";
  const Interface_Case cases[] = {
      {"FT245 by its serial", Product_FT245, "12530010", "12530010", Chip_Interface::Only},
      {"FT245 serial ending in A taken whole", Product_FT245, "1253001A", "1253001A", Chip_Interface::Only},
      {"FT245 never stripped", Product_FT245, "1253001", "1253001A", std::nullopt},
      {"FT2232H interface A", Product_FT2232H, s14, s14 + "A", Chip_Interface::A},
      {"FT2232H interface B", Product_FT2232H, s14, s14 + "B", Chip_Interface::B},
      {"FT2232H without suffix", Product_FT2232H, s14, s14, std::nullopt},
      {"FT2232H unknown interface", Product_FT2232H, s14, s14 + "C", std::nullopt},
      {"FT2232H long serial, as the list cut it", Product_FT2232H, s14 + "XY", s14 + "A", Chip_Interface::A},
      {"another chip", Product_FT2232H, "13000011230002", s14 + "A", std::nullopt},
      {"unreadable chip serial and a bare suffix", Product_FT2232H, "", "A", std::nullopt},
      {"empty list serial", Product_FT245, "", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Interface_Of(c.product, c.chip_serial, c.list_serial), c.expected) << c.what;
  }
}

TEST(Libftdi_Entries, Only_The_Two_Instrument_Chips_Are_Candidates_And_Typed) {
  EXPECT_TRUE(Is_Candidate(0x0403, 0x6001));
  EXPECT_TRUE(Is_Candidate(0x0403, 0x6010));
  EXPECT_FALSE(Is_Candidate(0x0403, 0x6011));  // FT4232H
  EXPECT_FALSE(Is_Candidate(0x0403, 0x6014));  // FT232H
  EXPECT_FALSE(Is_Candidate(0x0404, 0x6001));

  // Both 0x6001 chips share a product number, so the second argument, the device release, has to
  // tell them apart.
  EXPECT_EQ(Device_Type_Of(0x6001, 0x0400), Type_FT232BM);
  EXPECT_EQ(Device_Type_Of(0x6001, 0x0600), Type_FT232R);
  EXPECT_EQ(Device_Type_Of(0x6010, 0x0700), Type_FT2232H);
  EXPECT_EQ(Device_Type_Of(0x6011, 0x0800), Type_Unknown);
}

// ---- Result codes

struct Status_Case {
  // The call is part of the key because the same number means different things: -4 is
  // Device_Not_Opened from Open but Device_Not_Found from Transfer.
  Call call;
  int code;
  Status expected;
};

// List and Transfer return a count when they succeed, so positive codes are Ok there. Transfer
// code -7 maps to Io_Error here, yet the write loop ends with Ok on it; the loop therefore has to
// deal with that code before it asks for a status.
TEST(Libftdi_Status, Each_Calls_Codes_Map_To_A_Status) {
  const Status_Case cases[] = {
      {Call::List, 0, Status::Ok},
      {Call::List, 3, Status::Ok},  // a device count
      {Call::List, -3, Status::Insufficient_Resources},
      {Call::List, -5, Status::Io_Error},
      {Call::List, -6, Status::Io_Error},
      {Call::Open, 0, Status::Ok},
      {Call::Open, -3, Status::Device_Not_Opened},
      {Call::Open, -4, Status::Device_Not_Opened},
      {Call::Open, -5, Status::Device_Not_Opened},  // claimed by another process
      {Call::Open, -8, Status::Device_Not_Opened},
      {Call::Open, -11, Status::Device_Not_Opened},
      {Call::Open, -6, Status::Io_Error},
      {Call::Open, -7, Status::Io_Error},
      {Call::Open, -10, Status::Io_Error},
      {Call::Control, 0, Status::Ok},
      {Call::Control, -1, Status::Io_Error},
      {Call::Control, -2, Status::Device_Not_Opened},
      {Call::Control, -9, Status::Other_Error},
      {Call::Latency, -1, Status::Invalid_Parameter},
      {Call::Latency, -2, Status::Io_Error},
      {Call::Latency, -3, Status::Device_Not_Opened},
      {Call::Transfer, 64, Status::Ok},  // a byte count
      {Call::Transfer, -666, Status::Device_Not_Opened},
      {Call::Transfer, -1, Status::Io_Error},
      {Call::Transfer, -4, Status::Device_Not_Found},  // unplugged
      {Call::Transfer, -7, Status::Io_Error},
      {Call::Transfer, -9, Status::Io_Error},
      {Call::Transfer, -11, Status::Insufficient_Resources},
      {Call::Transfer, -2, Status::Invalid_Parameter},
      {Call::Transfer, -99, Status::Io_Error},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Status_Of(c.call, c.code), c.expected)
        << "call " << static_cast<int>(c.call) << " code " << c.code << ": " << Status_Name(Status_Of(c.call, c.code));
  }
}

// ---- Read and write against a scripted chip on a hand-moved clock

struct Scripted_Chip {
  // Stands in for both the chip and the time. The callbacks it hands out hold its address, so it
  // must stay in place and outlive them.
  Clock::time_point t{};  // the clock; every chip call moves it
  // Must be above zero: with a silent chip, time would otherwise stand still and a read would
  // never reach its time-out.
  milliseconds per_call{2};
  std::deque<std::vector<std::uint8_t>> answers;  // one per read; nothing once used up
  // Left empty, it equals no call number and nothing fails.
  std::optional<std::size_t> fail_at;             // this call (0-based) fails with Io_Error
  // The time-out asked for in each call, failed ones included. Its size is also the number of the
  // next call, shared by reads and writes.
  std::vector<int> transfer_ms;
  // Sizes of accepted writes; a failing write adds nothing here or to the bytes.
  std::vector<int> write_sizes;
  std::vector<std::uint8_t> written_bytes;
  int write_fail_code = 0;  // returned by the failing write

  Now_Fn Now() {
    return [this] { return t; };
  }
  // Appends a whole answer to the queue, however little the caller still needs, as a real transfer
  // may also bring more than was asked. A failing call takes its time but brings no bytes.
  Chip_Read Reader() {
    return [this](std::deque<std::uint8_t>& q, int ms) {
      const std::size_t call = transfer_ms.size();
      transfer_ms.push_back(ms);
      t += per_call;
      if (fail_at == call) return Status::Io_Error;
      if (!answers.empty()) {
        q.insert(q.end(), answers.front().begin(), answers.front().end());
        answers.pop_front();
      }
      return Status::Ok;
    };
  }
  // Gives the number of bytes taken, or the scripted code on failure, which the write loop has to
  // interpret.
  Chip_Write Writer() {
    return [this](const std::uint8_t* bytes, int size, int ms) {
      const std::size_t call = transfer_ms.size();
      transfer_ms.push_back(ms);
      t += per_call;
      if (fail_at == call) return write_fail_code;
      write_sizes.push_back(size);
      written_bytes.insert(written_bytes.end(), bytes, bytes + size);
      return size;
    };
  }
};

// Counts up from first and wraps after 255, so a lost or doubled byte shows in a comparison.
std::vector<std::uint8_t> Bytes(std::uint8_t first, std::size_t n) {
  std::vector<std::uint8_t> v(n);
  std::iota(v.begin(), v.end(), first);
  return v;
}

// Traced: the queue gives 1 and 2, the first answer 10 to 12, and the sixth byte is 13 from the
// second answer. The remaining 14 to 17 must stay queued, or the next read would lose them.
TEST(Libftdi_Read, Takes_The_Queue_First_Then_The_Chip_And_Leaves_The_Excess_Queued) {
  Scripted_Chip chip;
  chip.answers = {Bytes(10, 3), Bytes(13, 5)};
  std::deque<std::uint8_t> queue{1, 2};
  std::vector<std::uint8_t> buf(6, 0);
  std::uint32_t read = 99;
  EXPECT_EQ(Read_With_Deadline(queue, chip.Reader(), chip.Now(), buf.data(), 6, 1000, read), Status::Ok);
  EXPECT_EQ(read, 6u);
  EXPECT_EQ(buf, (std::vector<std::uint8_t>{1, 2, 10, 11, 12, 13}));
  EXPECT_EQ(queue, (std::deque<std::uint8_t>{14, 15, 16, 17}));
  EXPECT_EQ(chip.transfer_ms.size(), 2u);

  // The next read is served from the queue alone.
  EXPECT_EQ(Read_With_Deadline(queue, chip.Reader(), chip.Now(), buf.data(), 3, 1000, read), Status::Ok);
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(buf[0], 14);
  EXPECT_EQ(buf[2], 16);
  EXPECT_EQ(chip.transfer_ms.size(), 2u);
  EXPECT_EQ(queue.size(), 1u);
}

// After the first four bytes each call brings nothing and moves the clock 2 ms, until 1000 ms have
// passed since the read began. The last call may start just before that point, hence the allowance
// of one call.
TEST(Libftdi_Read, A_Silent_Chip_Ends_The_Read_At_The_Total_Time_Out) {
  Scripted_Chip chip;
  chip.answers = {Bytes(1, 4)};
  const Clock::time_point start = chip.t;
  std::deque<std::uint8_t> queue;
  std::vector<std::uint8_t> buf(100);
  std::uint32_t read = 0;
  EXPECT_EQ(Read_With_Deadline(queue, chip.Reader(), chip.Now(), buf.data(), 100, 1000, read), Status::Ok);
  EXPECT_EQ(read, 4u);  // a short read is not a failure
  // The time-out holds for the whole read, not for each chip read.
  EXPECT_GE(chip.t - start, milliseconds(1000));
  EXPECT_LE(chip.t - start, milliseconds(1000) + chip.per_call);
  // The first transfer may take all the time left; none takes less than the
  // floor that keeps libusb from cutting a transfer carrying data.
  EXPECT_EQ(chip.transfer_ms.front(), 1000);
  for (const int ms : chip.transfer_ms) EXPECT_GE(ms, Min_Read_Transfer_ms);
}

// The second answer is there to be missed: with 2 of 4 bytes read and no time left, the loop must
// not call again.
TEST(Libftdi_Read, A_Zero_Time_Out_Still_Asks_The_Chip_Once) {
  Scripted_Chip chip;
  chip.answers = {Bytes(7, 2), Bytes(9, 2)};
  std::deque<std::uint8_t> queue;
  std::vector<std::uint8_t> buf(4);
  std::uint32_t read = 0;
  EXPECT_EQ(Read_With_Deadline(queue, chip.Reader(), chip.Now(), buf.data(), 4, 0, read), Status::Ok);
  EXPECT_EQ(read, 2u);
  EXPECT_EQ(chip.transfer_ms.size(), 1u);
}

// The queued 0 and the answer 1 to 3 are in the buffer before the second call fails. The caller
// gets the failure and the count of 4 together, so the bytes are not lost.
TEST(Libftdi_Read, A_Chip_Failure_Ends_The_Read_With_What_Was_Given) {
  Scripted_Chip chip;
  chip.answers = {Bytes(1, 3)};
  chip.fail_at = 1;
  std::deque<std::uint8_t> queue{0};
  std::vector<std::uint8_t> buf(10);
  std::uint32_t read = 0;
  EXPECT_EQ(Read_With_Deadline(queue, chip.Reader(), chip.Now(), buf.data(), 10, 1000, read), Status::Io_Error);
  EXPECT_EQ(read, 4u);
  EXPECT_EQ(buf[3], 3);
}

// A null buffer is accepted when no bytes are asked for, and the old count of 5 must still become
// 0. With one byte asked it is refused before the chip or the queue is touched.
TEST(Libftdi_Read, Nothing_Asked_Or_No_Buffer) {
  Scripted_Chip chip;
  std::deque<std::uint8_t> queue{1};
  std::uint32_t read = 5;
  EXPECT_EQ(Read_With_Deadline(queue, chip.Reader(), chip.Now(), nullptr, 0, 1000, read), Status::Ok);
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(Read_With_Deadline(queue, chip.Reader(), chip.Now(), nullptr, 1, 1000, read), Status::Invalid_Parameter);
  EXPECT_TRUE(chip.transfer_ms.empty());
  EXPECT_EQ(queue.size(), 1u);
}

// 10000 bytes in chunks of 4096 leave 10000 - 2 * 4096 = 1808 for the last.
TEST(Libftdi_Write, Goes_Out_Chunk_By_Chunk_In_Order) {
  Scripted_Chip chip;
  const std::vector<std::uint8_t> data = Bytes(0, 10000);
  std::uint32_t written = 0;
  EXPECT_EQ(Write_With_Deadline(chip.Writer(), chip.Now(), data.data(), 10000, 4096, 1000, written), Status::Ok);
  EXPECT_EQ(written, 10000u);
  EXPECT_EQ(chip.write_sizes, (std::vector<int>{4096, 4096, 1808}));
  EXPECT_EQ(chip.written_bytes, data);
  EXPECT_EQ(chip.transfer_ms.front(), 1000);
}

TEST(Libftdi_Write, The_Time_Out_Gives_Fewer_Bytes_Other_Failures_Their_Status) {
  const std::vector<std::uint8_t> data = Bytes(0, 10000);
  {
    // The second chunk hangs until the write time-out.
    Scripted_Chip chip;
    chip.fail_at = 1;
    // -7 is libusb's time-out code; it ends the write with Ok and a smaller count.
    chip.write_fail_code = -7;
    chip.per_call = milliseconds(600);
    std::uint32_t written = 0;
    EXPECT_EQ(Write_With_Deadline(chip.Writer(), chip.Now(), data.data(), 10000, 4096, 1000, written), Status::Ok);
    EXPECT_EQ(written, 4096u);
    // The first chunk used 600 of the 1000 ms, so the second is given the 400 left.
    EXPECT_EQ(chip.transfer_ms, (std::vector<int>{1000, 400}));
  }
  {
    // The device is unplugged during the second chunk.
    Scripted_Chip chip;
    chip.fail_at = 1;
    chip.write_fail_code = -4;
    std::uint32_t written = 0;
    EXPECT_EQ(Write_With_Deadline(chip.Writer(), chip.Now(), data.data(), 10000, 4096, 1000, written),
              Status::Device_Not_Found);
    // The chunk that went out before the failure is still counted.
    EXPECT_EQ(written, 4096u);
  }
  {
    // The chip takes bytes slower than the time-out allows: no chunk starts
    // after it, and no transfer gets libusb's "no time-out" 0.
    Scripted_Chip chip;
    chip.per_call = milliseconds(10);
    std::uint32_t written = 0;
    EXPECT_EQ(Write_With_Deadline(chip.Writer(), chip.Now(), data.data(), 10000, 100, 25, written), Status::Ok);
    // Chunks start at 0, 10 and 20 ms with 25, 15 and 5 ms left. After the third the clock stands
    // at 30, past the 25 allowed, so 3 * 100 bytes are written.
    EXPECT_EQ(written, 300u);
    EXPECT_EQ(chip.transfer_ms, (std::vector<int>{25, 15, 5}));
    written = 0;
    // The clock already stands at 30 ms, so the time-out has to count from the start of this call.
    // With 0 ms one chunk still goes out, as a zero time-out read still asks once.
    EXPECT_EQ(Write_With_Deadline(chip.Writer(), chip.Now(), data.data(), 10000, 100, 0, written), Status::Ok);
    EXPECT_EQ(written, 100u);
    EXPECT_EQ(chip.transfer_ms.back(), 1);
  }
}

}  // namespace
